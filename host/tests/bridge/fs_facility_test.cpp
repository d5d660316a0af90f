#include "bridge/fs_facility.hpp"

#include "tests/bridge/recorded_answers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace studara::bridge {
namespace {

namespace fs = std::filesystem;
using testing::RecordedAnswers;
using testing::rejection_of;

class TextFiles : public ::testing::Test {
protected:
    TextFiles() {
        root = fs::temp_directory_path() /
               ("studara-fs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "picked" / "deeper");
    }
    ~TextFiles() override { fs::remove_all(root); }

    commands::CommandResult call(const std::string& operation, nlohmann::json arguments) {
        auto answers = std::make_shared<RecordedAnswers>();
        EXPECT_TRUE(facility.call(operation, testing::page_request(operation, std::move(arguments), answers)));
        const auto all = answers->all();
        EXPECT_EQ(all.size(), 1u);
        return all.at(0);
    }

    static void write_bytes(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string bytes_of(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root;
    FileScope scope;
    FsFacility facility{scope};
};

TEST_F(TextFiles, OutsideTheScopeNothingIsReadOrWritten) {
    const auto file = root / "backup.json";
    write_bytes(file, "{\"a\":1}");

    EXPECT_TRUE(rejection_of(call("read_text_file", {{"path", file.string()}})).has_value());
    EXPECT_TRUE(rejection_of(call("write_text_file", {{"path", file.string()}, {"data", "x"}})).has_value());
    EXPECT_TRUE(
        rejection_of(call("write_text_file", {{"path", (root / "new.json").string()}, {"data", "x"}})).has_value());
    EXPECT_EQ(bytes_of(file), "{\"a\":1}");
    EXPECT_FALSE(fs::exists(root / "new.json"));
}

TEST_F(TextFiles, APickedFileIsWrittenWholeAndReadBack) {
    const auto file = root / "export.json";
    write_bytes(file, "an older and much longer content that must disappear");
    scope.add_file(file.string());

    EXPECT_EQ(std::get<nlohmann::json>(
                  call("write_text_file", {{"path", file.string()}, {"data", "{\"nomeSimulado\":\"Ação\"}"}})),
              nullptr);
    EXPECT_EQ(bytes_of(file), "{\"nomeSimulado\":\"Ação\"}");
    EXPECT_EQ(std::get<nlohmann::json>(call("write_text_file", {{"path", file.string()}, {"data", "2"}})), nullptr);
    EXPECT_EQ(std::get<nlohmann::json>(call("read_text_file", {{"path", file.string()}})), "2");
}

TEST_F(TextFiles, AFolderPickReachesItsOwnEntriesOnly) {
    write_bytes(root / "picked" / "a.json", "\xEF\xBB\xBF{}");
    write_bytes(root / "picked" / "deeper" / "b.json", "{}");
    scope.add_folder((root / "picked").string());

    EXPECT_EQ(std::get<nlohmann::json>(call("read_text_file", {{"path", (root / "picked" / "a.json").string()}})),
              "{}");
    EXPECT_TRUE(
        rejection_of(call("read_text_file", {{"path", (root / "picked" / "deeper" / "b.json").string()}})).has_value());
}

TEST_F(TextFiles, OnlyRegularFilesAreReadOrWrittenAndNothingWaitsOnAPipe) {
    const auto pipe = root / "picked" / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    scope.add_folder((root / "picked").string());

    for (const auto& [operation, arguments] :
         {std::pair{"read_text_file", nlohmann::json{{"path", pipe.string()}}},
          std::pair{"write_text_file", nlohmann::json{{"path", pipe.string()}, {"data", "x"}}},
          std::pair{"read_text_file", nlohmann::json{{"path", (root / "picked" / "deeper").string()}}}})
        EXPECT_EQ(rejection_of(call(operation, arguments)).value_or("").rfind("Não é um arquivo comum: ", 0), 0u)
            << operation << " " << arguments;
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(TextFiles, FailuresAndBadArgumentsAreRejections) {
    const auto missing = root / "missing.json";
    scope.add_file(missing.string());
    EXPECT_TRUE(rejection_of(call("read_text_file", {{"path", missing.string()}})).has_value());
    EXPECT_EQ(rejection_of(call("write_text_file", {{"path", missing.string()}})),
              "invalid args `data` for command `write_text_file`: command write_text_file missing "
              "required key data");
    EXPECT_FALSE(fs::exists(missing));

    auto answers = std::make_shared<RecordedAnswers>();
    EXPECT_FALSE(facility.call("remove", testing::page_request("remove", {{"path", missing.string()}}, answers)));
}

}  // namespace
}  // namespace studara::bridge
