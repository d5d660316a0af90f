/*
 * Checks replace_file_contents, which writes new contents to a path and answers 0 or an errno
 * value. The cases are long names, kept mode with set-user-id and set-group-id cleared, hard
 * links, saving as root or as other accounts, a crash mid-write, and file systems that refuse mode
 * changes or unnamed files. Helpers run the call in a forked child, under another account, a
 * file-size limit or a seccomp filter, so each restriction ends when the child does. The fixture
 * gives every test a temporary folder open to everyone, and names() lists it to prove nothing
 * extra is left behind.
 */
#include "bridge/atomic_file.hpp"

#include "tests/bridge/file_bytes.hpp"
#include "tests/common/temporary_folder.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace studara::bridge {
namespace {

namespace fs = std::filesystem;
using testing::bytes_of;
using testing::write_bytes;

// Runs `work` in a child process and answers how that process ended, as waitpid() gives it.
int status_of_child(const std::function<int()>& work) {
    const pid_t child = ::fork();
    // _exit ends the child without flushing the stdio buffers copied from the parent and without
    // running exit handlers.
    if (child == 0) ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Answers what `work` answered in a child process, or -1 when the child did not end by itself.
int result_in_child(const std::function<int()>& work) {
    const int status = status_of_child(work);
    // Only the low eight bits of work's result survive the exit status. A child killed by a signal
    // answers -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The ids a child takes: user, primary group and supplementary groups.
struct Account {
    uid_t user;
    gid_t group;
    std::vector<gid_t> other_groups;
};

// Runs `work` in a child process under `account`, which only root may take.
int as_account(const Account& account, const std::function<int()>& work) {
    return result_in_child([&account, &work] {
        const auto& [user, group, other_groups] = account;
        // The groups go first, then the group id, then the user id, because once the user id stops
        // being root the other calls are refused. 255 marks a failed switch.
        if (::setgroups(other_groups.size(), other_groups.data()) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(user, user, user) != 0)
            return 255;
        return work();
    });
}

// Root may write any file: the refusals a user meets are seen in a child that runs as nobody.
int as_unprivileged_user(const std::function<int()>& work) {
    // A process that is not root is already unprivileged, so work runs right here, without a
    // child.
    if (::geteuid() != 0) return work();
    constexpr uid_t nobody = 65534;
    return as_account({nobody, nobody, {}}, work);
}

// Runs `work` in a child process on what looks to it like a filesystem such as FAT: every change of
// mode or owner fails with `error`, and unless `unnamed_files`, an unnamed file cannot be made.
int as_on_filesystem_without_modes(int error, bool unnamed_files, const std::function<int()>& work) {
    return result_in_child([&] {
        // Every system call is allowed unless a rule below says otherwise. After seccomp_load the
        // kernel keeps the filter, so releasing the library's copy at return changes nothing.
        const std::unique_ptr<void, decltype(&seccomp_release)> filter(seccomp_init(SCMP_ACT_ALLOW), &seccomp_release);
        // chmod and chown, in both their descriptor and path forms, fail with the given error, as
        // they would on a file system that stores no modes.
        for (const int call : {SCMP_SYS(fchmod), SCMP_SYS(fchmodat), SCMP_SYS(fchown), SCMP_SYS(fchownat)})
            if (seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(error), call, 0) != 0) return 255;
        // Only openat calls whose third argument holds every bit of O_TMPFILE fail, with
        // EOPNOTSUPP, so ordinary opens still work.
        if (!unnamed_files && seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EOPNOTSUPP), SCMP_SYS(openat), 1,
                                               SCMP_A2(SCMP_CMP_MASKED_EQ, O_TMPFILE, O_TMPFILE)) != 0)
            return 255;
        // A failure to load counts as 255 too, so a test never passes while running unfiltered.
        if (seccomp_load(filter.get()) != 0) return 255;
        return work();
    });
}

// A stat that records a failed call as a test failure and answers zeroed attributes in that case.
struct stat attributes_of(const fs::path& file) {
    struct stat attributes {};
    EXPECT_EQ(::stat(file.c_str(), &attributes), 0) << file;
    return attributes;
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
        // Sorted, so comparisons do not depend on the order in which the folder is read.
        std::sort(found.begin(), found.end());
        return found;
    }

    common::testing::TemporaryFolder folder;
    // Members start in declaration order, so folder exists before root is bound to its path.
    const fs::path& root = folder.path();
};

TEST_F(AtomicFile, NamesUpToTheLongestAreWrittenNewOrExisting) {
    // 255 is the name length limit on common Linux file systems. Each length is tried for a new
    // and an existing file, and the folder must then hold only that one name.
    for (const std::size_t length : {249u, 255u}) {
        for (const bool existing : {false, true}) {
            const std::string name(length, 'q');
            if (existing) write_bytes(root / name, "an older and longer content");
            // Replacing a longer content with "new" also shows the old bytes are cut away, not
            // overwritten in part.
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
    // The answer is the errno the system gives, EACCES, and both the file and the folder are left
    // as they were.
    EXPECT_EQ(as_unprivileged_user([&file] { return replace_file_contents(file.string(), "new"); }), EACCES);
    EXPECT_EQ(bytes_of(file), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"read-only.json"});
    // Root writes where the mode says no, as it does from the shell.
    if (::geteuid() == 0) {
        EXPECT_EQ(replace_file_contents(file.string(), "new"), 0);
        EXPECT_EQ(bytes_of(file), "new");
        // Root's write leaves the mode at 0444.
        EXPECT_EQ(fs::status(file).permissions(), fs::perms{0444});
    }
}

// The second name is a hard link to the same file, which lets this test see how the file is
// written.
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
    // The same inode and a link count of 2 show the bytes went into the file itself, so both names
    // read "new".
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
            // Turns off core files, so the killed child leaves none in the working folder.
            const rlimit no_core{0, 0};
            // A 64 KiB limit against a 1 MiB write makes the signal arrive well before the write
            // ends.
            const rlimit file_size{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::setrlimit(RLIMIT_FSIZE, &file_size);
            ::signal(SIGXFSZ, SIG_DFL);
            return replace_file_contents(file.string(), std::string(1024 * 1024, 'x'));
        });
        // The child must have died of SIGXFSZ, which proves the write was cut off part way.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << existing << " " << status;
        // After the crash the folder holds only the old file with its old bytes, or nothing when
        // there was no file: no partial target and no leftover temporary file.
        EXPECT_EQ(names(), existing ? std::vector<std::string>{"backup.json"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(bytes_of(file), "old");
        }
        // Clears the file so the next pass can start without one.
        fs::remove(file);
    }
}

TEST_F(AtomicFile, AFilesystemThatKeepsNoModesIsWrittenAllTheSame) {
    const auto file = root / "stick.json";
    // Each error a mode change might report is tried with and without unnamed files. Each time the
    // write must succeed and leave only the file.
    for (const int error : {ENOSYS, EPERM, EOPNOTSUPP}) {
        for (const bool unnamed_files : {true, false}) {
            write_bytes(file, "old");
            fs::permissions(file, fs::perms{0640});
            const int result = as_on_filesystem_without_modes(
                error, unnamed_files, [&file] { return replace_file_contents(file.string(), "new"); });
            EXPECT_EQ(result, 0) << error << " " << unnamed_files;
            EXPECT_EQ(bytes_of(file), "new");
            EXPECT_EQ(names(), std::vector<std::string>{"stick.json"});
        }
    }
}

TEST_F(AtomicFile, OwnerGroupAndModeAreKeptWhoeverSaves) {
    // Only root can give files to other users and switch accounts.
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users are made as root";
    constexpr uid_t someone = 12345;
    constexpr uid_t user = 23456;
    const Account root_account{0, 0, {}};
    // This user has someone's group as a supplementary group.
    const Account user_in_someones_group{user, user, {someone}};
    const struct {
        const char* name;
        mode_t folder_mode;
        uid_t owner;
        gid_t group;
        mode_t mode;
        Account saver;
        // replaced tells whether the file ends up with a new inode or is written in place. In
        // these cases a new inode comes only where the saver can give it the same owner, group and
        // mode and may change the folder; otherwise the write happens in place.
        bool replaced;
    } cases[] = {
        {"root over a user's file", 0755, someone, someone, 0644, root_account, true},
        {"a user over their own file of a shared group", 0777, user, someone, 0660, user_in_someones_group, true},
        {"a user over another user's group-writable file", 0777, someone, someone, 0664, user_in_someones_group, false},
        {"a user over their file in a folder they may not write", 0555, user, user, 0644, {user, user, {}}, false},
        {"a user over another user's file in a sticky folder", 01777, someone, someone, 0666, {user, user, {}}, false},
    };
    for (const auto& c : cases) {
        const auto folder_path = root / c.name;
        const auto file = folder_path / "quiz.json";
        fs::create_directory(folder_path);
        write_bytes(file, "old");
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(::chmod(folder_path.c_str(), c.folder_mode), 0);
        // The inode before the save tells replacement apart from a write in place.
        const ino_t before = attributes_of(file).st_ino;

        EXPECT_EQ(as_account(c.saver, [&file] { return replace_file_contents(file.string(), "new"); }), 0) << c.name;
        const struct stat after = attributes_of(file);
        EXPECT_EQ(bytes_of(file), "new") << c.name;
        EXPECT_EQ(after.st_uid, c.owner) << c.name;
        EXPECT_EQ(after.st_gid, c.group) << c.name;
        // The owner, group and mode must match what the file had before, whichever way it was
        // written.
        EXPECT_EQ(after.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(after.st_ino != before, c.replaced) << c.name;
        // Exactly one entry remains in the case's folder, so no temporary file was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_path), fs::directory_iterator()), 1) << c.name;
    }
}

// A second hard link makes the write happen in place, and the set-id bits must be cleared there
// too; for example, 02644 becomes 0644.
TEST_F(AtomicFile, AFileWrittenInPlaceLosesSetUserAndGroupId) {
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{04755, 0755}, {02755, 0755}, {06750, 0750}, {02644, 0644}};
    const auto file = root / "tool.json";
    const auto other_name = root / "other-name.json";
    for (const auto& [before, after] : cases) {
        write_bytes(file, "old");
        fs::create_hard_link(file, other_name);
        ASSERT_EQ(::chmod(file.c_str(), before), 0);
        EXPECT_EQ(replace_file_contents(file.string(), "new"), 0);
        EXPECT_EQ(attributes_of(file).st_mode & 07777, after) << std::oct << before;
        EXPECT_EQ(bytes_of(other_name), "new");
        // The link is removed so create_hard_link can make it again in the next case.
        fs::remove(other_name);
    }
}

}  // namespace
}  // namespace studara::bridge
