/*
 * Tests read_quiz_directory end to end on temporary folders. It rejects some path texts and
 * anything that is not a folder. Otherwise it answers an array of {path, data} entries, one for
 * each regular file directly inside whose name ends in ".json" and whose content is an accepted
 * quiz. The helpers turn each result into either the parsed answer or the error message, so one
 * EXPECT_EQ shows whichever came back.
 */
#include "commands/read_quiz_directory.hpp"

#include "commands/quiz_document.hpp"
#include "tests/common/temporary_folder.hpp"
#include "text/path_text.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace studara::commands {
namespace {

namespace fs = std::filesystem;
using common::testing::TemporaryFolder;

// Small enough, and valid, so it is answered wherever its file is taken.
const std::string quiz = R"({"nomeSimulado":"Prova","questoes":[1]})";

// Records a failure on an error and still answers null JSON, so the calling test keeps running.
nlohmann::json answer_of(const std::string& path) {
    auto result = read_quiz_directory(path);
    if (auto* error = std::get_if<CommandError>(&result)) ADD_FAILURE() << "rejected: " << error->message;
    auto* text = std::get_if<JsonText>(&result);
    return text ? nlohmann::json::parse(text->text) : nlohmann::json();
}

// An unexpected success comes back as "answered …" text, so the mismatch shows what was answered.
std::string rejection_of(const std::string& path) {
    auto result = read_quiz_directory(path);
    auto* error = std::get_if<CommandError>(&result);
    return error ? error->message : "answered " + std::get<JsonText>(result).text;
}

// Sorted, because the order of a folder listing is not fixed.
std::vector<std::string> answered_paths(const nlohmann::json& answer) {
    std::vector<std::string> paths;
    for (const auto& entry : answer) paths.push_back(entry.at("path"));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// "/tmp/.." names a real folder and is still refused, so the check works on the text alone.
// "/tmp/Provas.." and "/a/b..c/d" show that any ".." in the text is refused, not only a ".." path
// part, and the same goes for "~".
TEST(ReadQuizDirectory, RefusesUpwardAndHomeTextsBeforeTouchingTheDisk) {
    for (const char* path : {"/tmp/..", "/tmp/Provas..", "..", "../Provas", "~", "/home/~x", "/a/b..c/d"})
        EXPECT_EQ(rejection_of(path), "Invalid directory path") << path;
}

// The 9-byte path holds a NUL after "/tmp". It must be refused whole rather than cut short at the
// NUL into a real folder.
TEST(ReadQuizDirectory, RefusesWhatIsNotAFolder) {
    TemporaryFolder folder;
    const auto file = folder.write("a.json", quiz);
    fs::create_symlink(folder / "missing", folder / "broken");
    for (const std::string& path :
         {std::string{}, file, folder / "missing", folder / "broken", std::string{"/tmp\0/etc", 9}})
        EXPECT_EQ(rejection_of(path), "Not a directory") << path;
}

// The locked folder can be entered but not listed, and that answers an empty array rather than an
// error.
TEST(ReadQuizDirectory, AnswersAnEmptyArrayForAnEmptyOrUnlistableFolder) {
    TemporaryFolder folder;
    EXPECT_EQ(answer_of(folder.path()), nlohmann::json::array());

    const auto locked = folder / "locked";
    fs::create_directory(locked);
    std::ofstream{locked + "/a.json"} << quiz;
    fs::permissions(locked, fs::perms::owner_write | fs::perms::owner_exec);
    // Skipped for root, which can list the folder anyway; the empty-folder check above has already
    // run.
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
    EXPECT_EQ(answer_of(locked), nlohmann::json::array());
}

// A single "/" is added only when the folder text does not already end in one, and a doubled "//"
// stays as given.
TEST(ReadQuizDirectory, JoinsTheEntryNameToTheFolderAsGiven) {
    TemporaryFolder folder;
    folder.write("a.json", quiz);
    const std::string base = folder.path().string();
    EXPECT_EQ(answer_of(base)[0]["path"], base + "/a.json");
    EXPECT_EQ(answer_of(base + "/")[0]["path"], base + "/a.json");
    EXPECT_EQ(answer_of(base + "//")[0]["path"], base + "//a.json");
}

// Only four files are answered. "Prova.JSON" fails on case. ".json" has no extension in
// std::filesystem terms. A file in "sub" is not looked for, because the listing does not go into
// subfolders. Links to a folder or to nothing are dropped, while link.json counts as a regular
// file through its link. The other files fail as quiz text: encoding, shape, emptiness, a stray
// colon, or nesting deeper than allowed.
TEST(ReadQuizDirectory, KeepsOnlyQuizFilesDirectlyInTheFolder) {
    TemporaryFolder folder;
    folder.write("prova.json", quiz);
    folder.write("simulado.2024.json", quiz);
    folder.write("copia.json", quiz);
    folder.write("Prova.JSON", quiz);
    folder.write(".json", quiz);
    folder.write("prova.txt", quiz);
    folder.write("bom.json", "\xEF\xBB\xBF" + quiz);
    folder.write("utf16.json", std::string("\xFF\xFE{\0}\0", 6));
    folder.write("latin1.json", "{\"nomeSimulado\":\"Revis\xE3o\",\"questoes\":[1]}");
    folder.write("array.json", "[" + quiz + "]");
    folder.write("empty.json", "");
    folder.write("colon.json", R"({"nomeSimulado":"x","questoes":["a":1]]})");
    folder.write("deep.json",
                 R"({"nomeSimulado":"x","questoes":[)" + std::string(127, '[') + std::string(127, ']') + "]}");
    fs::create_directory(folder / "x.json");
    fs::create_directory(folder / "sub");
    std::ofstream{folder / "sub/inner.json"} << quiz;
    fs::create_symlink(folder / "prova.json", folder / "link.json");
    fs::create_symlink(folder / "sub", folder / "dirlink.json");
    fs::create_symlink(folder / "gone.json", folder / "broken.json");
    const auto unreadable = folder.write("unreadable.json", quiz);
    fs::permissions(unreadable, fs::perms::none);
    const bool root = ::geteuid() == 0;

    const auto base = folder.path().string() + "/";
    std::vector<std::string> expected{base + "copia.json", base + "link.json", base + "prova.json",
                                      base + "simulado.2024.json"};
    // Root reads the file despite its cleared permissions, so it is answered too.
    if (root) expected.push_back(base + "unreadable.json");
    std::sort(expected.begin(), expected.end());
    const auto answer = answer_of(folder.path());
    EXPECT_EQ(answered_paths(answer), expected);
    for (const auto& entry : answer) {
        // Each entry holds exactly path and data.
        EXPECT_EQ(entry.size(), 2u);
        EXPECT_EQ(entry["data"], nlohmann::json::parse(quiz));
    }
}

// The expectation is built by listing the folder with the same filter as the command. Answers must
// keep that order, not a sorted one.
TEST(ReadQuizDirectory, AnswersTheFilesInTheOrderTheFolderListsThem) {
    TemporaryFolder folder;
    for (const char* name : {"a.json", "b.json", "c.json", "d.json", "e.json", "f.json", "g.json", "h.json"})
        folder.write(name, quiz);
    folder.write("notes.txt", quiz);
    fs::create_directory(folder / "dir.json");
    fs::create_symlink(folder / "a.json", folder / "link.json");

    std::vector<std::string> listed;
    for (const auto& item : fs::directory_iterator(folder.path()))
        if (item.path().extension() == ".json" && item.is_regular_file()) listed.push_back(item.path());
    std::vector<std::string> answered;
    for (const auto& entry : answer_of(folder.path())) answered.push_back(entry.at("path"));
    EXPECT_EQ(answered, listed);
}

// The answered path keeps the link's name, not the real folder's.
TEST(ReadQuizDirectory, FollowsALinkToTheFolder) {
    TemporaryFolder folder;
    fs::create_directory(folder / "real");
    std::ofstream{folder / "real/a.json"} << quiz;
    fs::create_directory_symlink(folder / "real", folder / "mapped");
    EXPECT_EQ(answer_of(folder / "mapped")[0]["path"], folder / "mapped/a.json");
}

// Name bytes that are not UTF-8 appear in the expected paths as a NUL followed by two upper-case
// hex digits. The answer is reached through path_text's form of the folder, not its raw bytes.
TEST(ReadQuizDirectory, AnswersEachNameThatIsNotUtf8UnderAPathTextOfItsOwn) {
    TemporaryFolder folder;
    const std::string mapped = folder / "pasta\xE9";
    fs::create_directory(mapped);
    for (const char* name : {"prova\xFF.json", "prova\xFE.json", "prova\xC3\xA9.json"})
        std::ofstream{mapped + "/" + name} << quiz;
    const std::string shown = text::path_text(mapped);
    std::vector<std::string> expected{shown + "/prova\xC3\xA9.json", shown + "/prova" + '\0' + "FE.json",
                                      shown + "/prova" + '\0' + "FF.json"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(answered_paths(answer_of(shown)), expected);
    // The same escape written with lower-case digits is not read back as the byte, so this folder
    // is not found.
    EXPECT_EQ(rejection_of(mapped.substr(0, mapped.size() - 1) + '\0' + "e9"), "Not a directory");
}

// Opening a FIFO for reading would block until a writer came. The pipe must be skipped, and the
// call must still return.
TEST(ReadQuizDirectory, NeverStallsOnAPipeNamedLikeAQuiz) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0600), 0);
    EXPECT_EQ(answer_of(folder.path()), nlohmann::json::array());
}

TEST(ReadQuizDirectory, LeavesOutFilesTooBigToHoldAndAnswersTheOthers) {
    TemporaryFolder folder;
    folder.write("a.json", quiz);
    // Sparse files: their size costs no disk.
    fs::resize_file(folder.write("huge.json", quiz), std::uintmax_t{1} << 40);
    fs::resize_file(folder.write("limit.json", quiz), max_quiz_file_bytes + 1);
    EXPECT_EQ(answered_paths(answer_of(folder.path())), std::vector<std::string>{folder / "a.json"});
}

}  // namespace
}  // namespace studara::commands
