#include "bridge/atomic_file.hpp"

#include "tests/bridge/file_bytes.hpp"
#include "tests/common/temporary_folder.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

namespace studara::bridge {
namespace {

namespace fs = std::filesystem;
using testing::bytes_of;
using testing::write_bytes;

// Runs `work` in a child process and answers how that process ended, as waitpid() gives it.
int status_of_child(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Root may write any file: the refusals a user meets are seen in a child that runs as nobody.
int as_unprivileged_user(const std::function<int()>& work) {
    if (::geteuid() != 0) return work();
    const int status = status_of_child([&work] {
        constexpr uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 255;
        return work();
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AtomicFile : public ::testing::Test {
protected:
    AtomicFile() {
        // Open to the unprivileged user as a shared folder is: only the file's own mode protects it.
        fs::permissions(root, fs::perms::all);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    common::testing::TemporaryFolder folder;
    const fs::path& root = folder.path();
};

TEST_F(AtomicFile, NamesUpToTheLongestAreWrittenNewOrExisting) {
    for (const std::size_t length : {249u, 255u}) {
        for (const bool existing : {false, true}) {
            const std::string name(length, 'q');
            if (existing) write_bytes(root / name, "an older and longer content");
            EXPECT_EQ(replace_file_contents((root / name).string(), "new"), 0) << length << " " << existing;
            EXPECT_EQ(bytes_of(root / name), "new");
            EXPECT_EQ(names(), std::vector<std::string>{name});
            fs::remove(root / name);
        }
    }
}

TEST_F(AtomicFile, PermissionsAreKeptExceptSetUserAndGroupId) {
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0755, 0755}, {04755, 0755}, {02750, 0750}, {06711, 0711}, {01644, 01644}};
    const auto file = root / "tool.json";
    for (const auto& [before, after] : cases) {
        write_bytes(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), before), 0);
        EXPECT_EQ(replace_file_contents(file.string(), "new"), 0);
        struct stat attributes {};
        ASSERT_EQ(::stat(file.c_str(), &attributes), 0);
        EXPECT_EQ(attributes.st_mode & 07777, after) << std::oct << before;
        EXPECT_EQ(bytes_of(file), "new");
    }
    EXPECT_EQ(names(), std::vector<std::string>{"tool.json"});
}

TEST_F(AtomicFile, AFileTheUserMayNotWriteIsRefusedAsTheSystemRefusesIt) {
    const auto file = root / "read-only.json";
    write_bytes(file, "old");
    fs::permissions(file, fs::perms{0444});
    EXPECT_EQ(as_unprivileged_user([&file] { return replace_file_contents(file.string(), "new"); }), EACCES);
    EXPECT_EQ(bytes_of(file), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"read-only.json"});
    // Root writes where the mode says no, as it does from the shell.
    if (::geteuid() == 0) {
        EXPECT_EQ(replace_file_contents(file.string(), "new"), 0);
        EXPECT_EQ(bytes_of(file), "new");
        EXPECT_EQ(fs::status(file).permissions(), fs::perms{0444});
    }
}

TEST_F(AtomicFile, AFileWithSeveralHardLinksKeepsThemAll) {
    const auto file = root / "quiz.json";
    write_bytes(file, "an older and longer content");
    fs::permissions(file, fs::perms{0640});
    fs::create_hard_link(file, root / "other-name.json");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    EXPECT_EQ(replace_file_contents(file.string(), "new"), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(bytes_of(file), "new");
    EXPECT_EQ(bytes_of(root / "other-name.json"), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"other-name.json", "quiz.json"}));
}

TEST_F(AtomicFile, ACrashMidWriteLeavesTheOldFileAndNothingElse) {
    const auto file = root / "backup.json";
    for (const bool existing : {true, false}) {
        if (existing) write_bytes(file, "old");
        // A write past this size ends the process with SIGXFSZ, as a crash would, mid-write.
        const int status = status_of_child([&file] {
            const rlimit no_core{0, 0};
            const rlimit file_size{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::setrlimit(RLIMIT_FSIZE, &file_size);
            ::signal(SIGXFSZ, SIG_DFL);
            return replace_file_contents(file.string(), std::string(1024 * 1024, 'x'));
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << existing << " " << status;
        EXPECT_EQ(names(), existing ? std::vector<std::string>{"backup.json"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(bytes_of(file), "old");
        }
        fs::remove(file);
    }
}

}  // namespace
}  // namespace studara::bridge
