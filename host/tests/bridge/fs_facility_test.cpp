/*
 * Exercises FsFacility's read_text_file and write_text_file on real files under a temporary folder
 * for each test, with a FileScope that each test grows by hand. The fixture's call builds a page
 * request, hands it to the facility and returns the single answer it recorded. Tests cover refusal
 * outside the scope, whole-file replacement and refusal of pipes and folders. They also cover a
 * size bound checked before reading, kept permissions and links, failed writes that leave nothing
 * behind, and names that are not UTF-8.
 */
#include "bridge/fs_facility.hpp"

#include "bridge/text_files.hpp"
#include "tests/bridge/file_bytes.hpp"
#include "tests/bridge/recorded_answers.hpp"
#include "text/path_text.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace studara::bridge {
namespace {

namespace fs = std::filesystem;
using testing::bytes_of;
using testing::RecordedAnswers;
using testing::rejection_of;
using testing::write_bytes;

class TextFiles : public ::testing::Test {
protected:
    TextFiles() {
        // The test name in the folder name keeps each test's tree apart inside the shared
        // temporary directory.
        root = fs::temp_directory_path() /
               ("studara-fs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "picked" / "deeper");
    }
    // Destructors run even after a failed ASSERT, so a failing test still removes its tree.
    ~TextFiles() override { fs::remove_all(root); }

    commands::CommandResult call(const std::string& operation, nlohmann::json arguments) {
        auto answers = std::make_shared<RecordedAnswers>();
        EXPECT_TRUE(facility.call(operation, testing::page_request(operation, std::move(arguments), answers)));
        const auto all = answers->all();
        // Each operation must answer exactly once; at(0) then throws instead of reading from an
        // empty list.
        EXPECT_EQ(all.size(), 1u);
        return all.at(0);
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
    // Both refused writes leave the existing bytes untouched and create no file.
    EXPECT_EQ(bytes_of(file), "{\"a\":1}");
    EXPECT_FALSE(fs::exists(root / "new.json"));
}

TEST_F(TextFiles, APickedFileIsWrittenWholeAndReadBack) {
    const auto file = root / "export.json";
    // Longer than the data written next, so any leftover tail would show that the file was not
    // fully replaced.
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
    // The three leading bytes are absent from the answer, as the expectation shows. The nested
    // file is refused because a folder pick reaches only direct entries.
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
    // Opening a FIFO blocks until its other end opens, so the facility has to refuse it by file
    // type before opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    scope.add_folder((root / "picked").string());

    for (const auto& [operation, arguments] :
         {std::pair{"read_text_file", nlohmann::json{{"path", pipe.string()}}},
          std::pair{"write_text_file", nlohmann::json{{"path", pipe.string()}, {"data", "x"}}},
          std::pair{"read_text_file", nlohmann::json{{"path", (root / "picked" / "deeper").string()}}}})
        EXPECT_EQ(rejection_of(call(operation, arguments)).value_or("").rfind("Não é um arquivo comum: ", 0), 0u)
            << operation << " " << arguments;
    // The refused write must not have replaced the pipe with a regular file.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(TextFiles, AFileLargerThanTheBoundIsRefusedBeforeAnyOfItIsRead) {
    scope.add_folder((root / "picked").string());
    const auto sized = [&](const char* name, std::uintmax_t size) {
        const auto file = root / "picked" / name;
        write_bytes(file, "");
        fs::resize_file(file, size);  // sparse: no disk space taken
        return nlohmann::json{{"path", file.string()}};
    };

    // A file of exactly max_text_file_bytes is still read whole, so the bound is inclusive.
    const auto at_bound = call("read_text_file", sized("limite.json", max_text_file_bytes));
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(at_bound));
    EXPECT_EQ(std::get<nlohmann::json>(at_bound).get_ref<const std::string&>().size(), max_text_file_bytes);
    // One byte over and a file of 2^40 bytes are both refused. Reading the larger one would
    // exhaust memory, so its refusal shows the size is checked first.
    for (const auto& [name, size] : {std::pair{"maior.json", std::uintmax_t{max_text_file_bytes} + 1},
                                     std::pair{"tera.json", std::uintmax_t{1} << 40}}) {
        const auto arguments = sized(name, size);
        EXPECT_EQ(rejection_of(call("read_text_file", arguments)),
                  "O arquivo passa do limite de 64 MiB: " + arguments["path"].get<std::string>());
    }
}

// Sorted entry names, so tests can compare against a fixed vector and notice any stray temporary
// file.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(TextFiles, ReplacingAFileKeepsItsPermissions) {
    // The same file is rewritten under each mode in turn, so every write must keep the mode set
    // just before it.
    for (const auto mode : {fs::perms{0600}, fs::perms{0640}, fs::perms{0666}, fs::perms{0755}}) {
        const auto file = root / "picked" / "backup.json";
        write_bytes(file, "old");
        fs::permissions(file, mode);
        scope.add_file(file.string());
        EXPECT_EQ(std::get<nlohmann::json>(call("write_text_file", {{"path", file.string()}, {"data", "new"}})),
                  nullptr);
        EXPECT_EQ(bytes_of(file), "new");
        EXPECT_EQ(fs::status(file).permissions(), mode) << static_cast<int>(mode);
    }
    // Only the file and the subfolder remain, so no temporary file survives a replacement.
    EXPECT_EQ(names_in(root / "picked"), (std::vector<std::string>{"backup.json", "deeper"}));
}

TEST_F(TextFiles, WritingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    const auto target = root / "picked" / "deeper" / "real.json";
    write_bytes(target, "old");
    fs::permissions(target, fs::perms{0600});
    // A relative link to a relative link, each read from its own folder.
    fs::create_symlink("deeper/real.json", root / "picked" / "step.json");
    fs::create_symlink("picked/step.json", root / "link.json");
    const auto dangling = root / "dangling.json";
    // A dangling link; writing through it must create the missing target.
    fs::create_symlink(root / "picked" / "created.json", dangling);
    // Only the link paths join the scope, yet both writes reach targets outside it, so the scope
    // is checked against the path as given.
    for (const auto& path : {root / "link.json", dangling}) scope.add_file(path.string());

    EXPECT_EQ(
        std::get<nlohmann::json>(call("write_text_file", {{"path", (root / "link.json").string()}, {"data", "new"}})),
        nullptr);
    // Both links in the chain stay links; only the final target's bytes and 0600 mode change or
    // are kept.
    EXPECT_TRUE(fs::is_symlink(root / "link.json"));
    EXPECT_TRUE(fs::is_symlink(root / "picked" / "step.json"));
    EXPECT_EQ(bytes_of(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms{0600});

    EXPECT_EQ(std::get<nlohmann::json>(call("write_text_file", {{"path", dangling.string()}, {"data", "made"}})),
              nullptr);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(bytes_of(root / "picked" / "created.json"), "made");
    // Nothing but the target is left in its folder after the write through the chain.
    EXPECT_EQ(names_in(root / "picked" / "deeper"), std::vector<std::string>{"real.json"});
}

// While it lasts, a write past `bytes` fails with EFBIG rather than ending the process.
class FileSizeLimit {
public:
    // The signal is set to ignore before the limit is lowered. The soft limit is clamped to
    // rlim_max because it may not exceed the hard limit, which stays unchanged.
    explicit FileSizeLimit(rlim_t bytes) : signal_before_(::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit limit{std::min(bytes, before_.rlim_max), before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Restores in the reverse order of the constructor: first the limit, then the earlier signal
    // disposition.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, signal_before_);
    }

private:
    rlimit before_{};
    sighandler_t signal_before_;
};

TEST_F(TextFiles, AFailedWriteLeavesTheFileAndNoTemporaryFile) {
    const std::string name = "backup.json";
    const auto file = root / "picked" / name;
    write_bytes(file, "old");
    scope.add_file(file.string());
    {
        // A 64 KiB limit against a 1 MiB write, scoped so the limit is lifted before the file is
        // read back.
        const FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(rejection_of(call("write_text_file", {{"path", file.string()}, {"data", std::string(1 << 20, 'x')}})),
                  "File too large (os error 27): " + file.string());
    }
    // The old bytes survive and no temporary file is left beside the target.
    EXPECT_EQ(bytes_of(file), "old");
    EXPECT_EQ(names_in(root / "picked"), (std::vector<std::string>{name, "deeper"}));

    // A link to itself never resolves. The write must be rejected and the link must stay in place.
    fs::create_symlink("loop.json", root / "loop.json");
    scope.add_file((root / "loop.json").string());
    EXPECT_TRUE(
        rejection_of(call("write_text_file", {{"path", (root / "loop.json").string()}, {"data", "x"}})).has_value());
    EXPECT_TRUE(fs::is_symlink(root / "loop.json"));
}

TEST_F(TextFiles, AFileNamedOutsideUtf8IsReachedThroughItsPathText) {
    // The name holds a byte that is not valid UTF-8.
    const auto file = root / "picked" / "c\xF3pia.json";
    write_bytes(file, "old");
    scope.add_folder((root / "picked").string());
    // path_text gives the text the page would hold for this name. The facility must map that text
    // back to the original bytes, as the final listing confirms.
    const auto shown = text::path_text(file.string());
    EXPECT_EQ(std::get<nlohmann::json>(call("write_text_file", {{"path", shown}, {"data", "new"}})), nullptr);
    EXPECT_EQ(std::get<nlohmann::json>(call("read_text_file", {{"path", shown}})), "new");
    EXPECT_EQ(bytes_of(file), "new");
    EXPECT_EQ(names_in(root / "picked"), (std::vector<std::string>{"c\xF3pia.json", "deeper"}));
}

TEST_F(TextFiles, FailuresAndBadArgumentsAreRejections) {
    const auto missing = root / "missing.json";
    scope.add_file(missing.string());
    // A missing file is rejected on read, and a write without data is rejected on its arguments
    // before anything is created.
    EXPECT_TRUE(rejection_of(call("read_text_file", {{"path", missing.string()}})).has_value());
    EXPECT_EQ(rejection_of(call("write_text_file", {{"path", missing.string()}})),
              "invalid args `data` for command `write_text_file`: command write_text_file missing "
              "required key data");
    EXPECT_FALSE(fs::exists(missing));

    auto answers = std::make_shared<RecordedAnswers>();
    // An operation the facility does not handle is not taken, so call returns false instead of
    // answering.
    EXPECT_FALSE(facility.call("remove", testing::page_request("remove", {{"path", missing.string()}}, answers)));
}

}  // namespace
}  // namespace studara::bridge
