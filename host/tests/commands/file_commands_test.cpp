/*
 * Tests the open-folder and delete-quiz-file commands. FakeDesktop puts a script named xdg-open
 * first on PATH. The script writes to a temporary file, renames it to xdg-open.log, then sleeps
 * FAKE_DESKTOP_LINGER seconds, so recorded_arguments only ever reads a whole log. open_folder must
 * answer null, hand over the path it was given without waiting for the handler, and put ./ before
 * a relative path that starts with a dash. delete_quiz_file must remove only the named entry and
 * reject in a fixed order of checks. Both are read through rejection and answered_null.
 */
#include "commands/delete_quiz_file.hpp"
#include "commands/open_folder.hpp"
#include "tests/common/temporary_folder.hpp"
#include "text/path_text.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace studara::commands {
namespace {

namespace fs = std::filesystem;
using common::testing::TemporaryFolder;

std::string rejection(const CommandResult& result) {
    auto* error = std::get_if<CommandError>(&result);
    // A non-error result becomes "answered" and its JSON, so a test expecting a rejection prints
    // what came instead.
    return error ? error->message : "answered " + std::get<nlohmann::json>(result).dump();
}

bool answered_null(const CommandResult& result) {
    auto* value = std::get_if<nlohmann::json>(&result);
    return value && value->is_null();
}

// Puts a stand-in xdg-open first on PATH that records its arguments, one a line.
class FakeDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset PATH is saved as empty.
        saved_path_ = getenv("PATH") ? getenv("PATH") : "";
        const auto script = bin_.write("xdg-open",
                                       "#!/bin/sh\n"
                                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.log.tmp\"\n"
                                       "mv \"$0.log.tmp\" \"$0.log\"\n"
                                       "sleep \"${FAKE_DESKTOP_LINGER:-0}\"\n");
        // Without execute permission the script could not run as a program.
        fs::permissions(script, fs::perms::owner_all);
        setenv("PATH", (bin_.path().string() + ":" + saved_path_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

    std::string recorded_arguments() {
        const auto log = bin_ / "xdg-open.log";
        // Polls up to 500 times every 10 ms, about 5 s. The script's mv renames the finished log
        // into place, so a partly written log is never read.
        for (int i = 0; i < 500 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in{log};
        // If the log never appears, the stream reads nothing and the empty answer fails the
        // comparison.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TemporaryFolder bin_;
    TemporaryFolder files_;
    std::string saved_path_;
};

TEST_F(FakeDesktop, OpenFolderHandsThePathToTheDefaultHandler) {
    const auto folder = files_ / "Provas de 2024";
    fs::create_directory(folder);
    EXPECT_TRUE(answered_null(open_folder(folder)));
    EXPECT_EQ(recorded_arguments(), folder + "\n");
}

TEST_F(FakeDesktop, OpenFolderGivesALinkItsOwnPath) {
    fs::create_directory(files_ / "real");
    fs::create_directory_symlink(files_ / "real", files_ / "link");
    EXPECT_TRUE(answered_null(open_folder(files_ / "link")));
    // The link's own path is handed over, not the path of its target.
    EXPECT_EQ(recorded_arguments(), files_ / "link" + "\n");
}

TEST_F(FakeDesktop, OpenFolderNeverLetsAPathPassAsAnOption) {
    const auto cwd = fs::current_path();
    fs::current_path(files_.path());
    fs::create_directory("-h");
    // The cwd is restored before the checks, so a failure does not leave the process inside
    // files_.
    const auto result = open_folder("-h");
    fs::current_path(cwd);
    EXPECT_TRUE(answered_null(result));
    EXPECT_EQ(recorded_arguments(), "./-h\n");
}

TEST_F(FakeDesktop, OpenFolderDoesNotWaitForTheHandler) {
    // The script lingers 5 s. An answer within 2 s shows that open_folder does not wait for it.
    setenv("FAKE_DESKTOP_LINGER", "5", 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(answered_null(open_folder(files_.path())));
    unsetenv("FAKE_DESKTOP_LINGER");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(FakeDesktop, OpenFolderRefusesWhatIsNotAFolder) {
    const auto file = files_.write("a.json", "{}");
    fs::create_symlink(files_ / "gone", files_ / "broken");
    // An empty path, a regular file, a missing path and a dangling link are all refused. The
    // absent log shows the handler never ran.
    for (const std::string& path : {std::string{}, file, files_ / "missing", files_ / "broken"})
        EXPECT_EQ(rejection(open_folder(path)), "Not a directory") << path;
    EXPECT_FALSE(fs::exists(bin_ / "xdg-open.log"));
}

TEST(OpenFolder, SaysProgramNotFoundWithoutADefaultHandler) {
    TemporaryFolder empty_bin;
    const std::string saved = getenv("PATH");
    // PATH holds only an empty folder, so no xdg-open can be found. It is restored before the
    // check.
    setenv("PATH", empty_bin.path().c_str(), 1);
    const auto result = open_folder(empty_bin.path());
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(rejection(result), "program not found");
}

TEST_F(FakeDesktop, OpenFolderFindsTheFolderOfAPathText) {
    // A byte that is not valid UTF-8 is in the name. open_folder must map the text from path_text
    // back to this same folder.
    const auto folder = files_ / "Provas \xE9";
    fs::create_directory(folder);
    EXPECT_TRUE(answered_null(open_folder(text::path_text(folder))));
    EXPECT_EQ(recorded_arguments(), folder + "\n");
}

TEST(DeleteQuizFile, DeletesTheOneFileThatAPathTextNames) {
    TemporaryFolder folder;
    // The two names differ only in one invalid byte. The text of the first must lead back to the
    // first alone. The name with the replacement character in its place names neither file.
    const auto first = folder.write("prova\xFF.json", "{}");
    const auto second = folder.write("prova\xFE.json", "{}");
    EXPECT_TRUE(answered_null(delete_quiz_file(text::path_text(first))));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(rejection(delete_quiz_file(text::path_text(first))), "File does not exist");
    EXPECT_EQ(rejection(delete_quiz_file(folder / "prova\xEF\xBF\xBD.json")), "File does not exist");
    EXPECT_TRUE(fs::exists(second));
}

TEST(DeleteQuizFile, DeletesAQuizFileEvenWhenReadOnly) {
    TemporaryFolder folder;
    const auto file = folder.write("prova.json", "{}");
    // A read-only file is still deleted: removal depends on the folder's permissions, not the
    // file's.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_TRUE(answered_null(delete_quiz_file(file)));
    EXPECT_FALSE(fs::exists(file));
}

TEST(DeleteQuizFile, DeletesALinkAndKeepsItsTarget) {
    TemporaryFolder folder;
    const auto target = folder.write("target.json", "{}");
    fs::create_symlink(target, folder / "link.json");
    EXPECT_TRUE(answered_null(delete_quiz_file(folder / "link.json")));
    // is_symlink tests the link itself. exists would follow it to the target.
    EXPECT_FALSE(fs::is_symlink(folder / "link.json"));
    EXPECT_TRUE(fs::exists(target));
}

TEST(DeleteQuizFile, RejectsInTheOrderOfItsChecks) {
    TemporaryFolder folder;
    fs::create_directory(folder / "dir.json");
    fs::create_directory_symlink(folder / "dir.json", folder / "dirlink.json");
    fs::create_symlink(folder / "gone.json", folder / "broken.json");
    const auto text = folder.write("notas.txt", "x");
    const auto upper = folder.write("Prova.JSON", "{}");
    const auto hidden = folder.write(".json", "{}");
    // Existence is checked first: a missing file, a dangling link and the empty path. Then the
    // file type: a folder, or a link to one. Only then the name, where other extensions, an
    // uppercase .JSON and a bare ".json" are refused and left in place.
    const struct {
        std::string path;
        const char* rejection;
    } cases[] = {
        {folder / "missing.json", "File does not exist"},
        {folder / "broken.json", "File does not exist"},
        {"", "File does not exist"},
        {folder / "dir.json", "Path is not a file"},
        {folder / "dirlink.json", "Path is not a file"},
        {text, "Path is not a quiz file"},
        {upper, "Path is not a quiz file"},
        {hidden, "Path is not a quiz file"},
    };
    for (const auto& c : cases) EXPECT_EQ(rejection(delete_quiz_file(c.path)), c.rejection) << c.path;
    EXPECT_TRUE(fs::exists(text));
    EXPECT_TRUE(fs::exists(upper));
}

TEST(DeleteQuizFile, AnswersTheSystemTextWhenTheFolderRefuses) {
    // Root ignores folder permissions, so the refusal below could not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root may delete anywhere";
    TemporaryFolder folder;
    const auto file = folder.write("prova.json", "{}");
    // Without write permission on the folder, the file cannot be unlinked. Permissions are
    // restored before the check so the folder can be removed. The message carries the system error
    // number, 13 being EACCES.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const auto text = rejection(delete_quiz_file(file));
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(text, "Permission denied (os error 13)");
}

}  // namespace
}  // namespace studara::commands
