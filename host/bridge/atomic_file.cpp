#include "bridge/atomic_file.hpp"

#include "common/sealed_text.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace studara::bridge {

namespace {

using common::UniqueFd;

// Set-user-ID and set-group-ID are not carried onto new content, as any write but root's drops them.
constexpr mode_t set_id_bits = S_ISUID | S_ISGID;
constexpr mode_t kept_mode_bits = 01777;

// A filesystem that keeps no modes (FAT, through FUSE or not) refuses to set one in one of these ways;
// its files all show the mode it gives them, and a save there goes on without one.
bool mode_not_kept(int error) { return error == ENOSYS || error == EPERM || error == EOPNOTSUPP; }

int set_mode(int descriptor, mode_t mode) {
    if (::fchmod(descriptor, mode) != 0 && !mode_not_kept(errno)) return errno;
    return 0;
}

int write_all(int descriptor, std::string_view content) {
    off_t offset = 0;
    while (!content.empty()) {
        const ssize_t written = ::pwrite(descriptor, content.data(), content.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        content.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

// Makes an entry in `folder` under a temporary name, ".studara-" and six letters or digits: short
// and of one length, so that it fits beside a name of any length. `make` answers 0 or the error
// number; a name already taken (EEXIST) is tried again with another.
template <typename Make>
int make_at_temporary_name(const std::string& folder, std::string& name, Make make) {
    constexpr std::string_view characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        name = folder + "/.studara-";
        for (int i = 0; i < 6; ++i)
            name += characters[static_cast<std::size_t>(g_random_int_range(0, static_cast<gint32>(characters.size())))];
        error = make(name);
    }
    if (error != 0) name.clear();
    return error;
}

// The new content's file in the target's folder. Unnamed where the filesystem allows, so that a
// crash leaves nothing of it; it gets a temporary name only once its text is on the disk, right
// before it is renamed into place. Elsewhere it has a temporary name from the start. A temporary
// name that was not renamed into place is removed.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string folder) : folder_(std::move(folder)) {
        descriptor_ = UniqueFd(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (descriptor_.get() >= 0) return;
        if (errno != EOPNOTSUPP && errno != EISDIR) {
            error_ = errno;
            return;
        }
        // Created as open() creates a new file: 0666 less the process's mask.
        error_ = make_at_temporary_name(folder_, name_, [this](const std::string& name) {
            descriptor_ = UniqueFd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            return descriptor_.get() < 0 ? errno : 0;
        });
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty() && !renamed_) ::unlink(name_.c_str());
    }

    int error() const { return error_; }

    // Gives this file the owner, group and mode of `old`, whose place it is to take. False where it
    // may not take that place: the folder takes no new file from the user (who may still write the
    // file itself), or the new file cannot have that owner and group (a user cannot give a file
    // away). True otherwise, also on a failure, which error() then answers.
    bool take_place_of(const struct stat& old) {
        if (error_ == EACCES || error_ == EPERM) return false;
        struct stat attributes {};
        if (error_ == 0 && ::fstat(descriptor_.get(), &attributes) != 0) error_ = errno;
        if (error_ != 0) return true;
        if ((attributes.st_uid != old.st_uid || attributes.st_gid != old.st_gid) &&
            ::fchown(descriptor_.get(), old.st_uid, old.st_gid) != 0)
            return false;
        error_ = set_mode(descriptor_.get(), old.st_mode & kept_mode_bits);
        return true;
    }

    void write(std::string_view content) {
        if (error_ == 0) error_ = write_all(descriptor_.get(), content);
    }

    void finish_as(const std::string& file) {
        if (error_ == 0 && ::fsync(descriptor_.get()) != 0) error_ = errno;
        if (error_ == 0 && name_.empty()) {
            // No call names a new file over an existing one, so the unnamed file takes a temporary
            // name first; the rename follows at once, which leaves a crash a few microseconds to
            // strand that name.
            const std::string unnamed = "/proc/self/fd/" + std::to_string(descriptor_.get());
            error_ = make_at_temporary_name(folder_, name_, [&unnamed](const std::string& name) {
                return ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
            });
        }
        if (error_ == 0 && ::rename(name_.c_str(), file.c_str()) != 0) error_ = errno;
        if (error_ == 0) renamed_ = true;
    }

private:
    std::string folder_;
    UniqueFd descriptor_;
    std::string name_;
    int error_ = 0;
    bool renamed_ = false;
};

// The file keeps its name, links, owner and group: its new text is written over the old. Its room
// is taken first, so that a full disk refuses before an old byte is lost (a filesystem that cannot
// take room beforehand is written all the same); set-user-ID and set-group-ID go before the text
// changes, which a write by root would leave.
int overwrite_in_place(int descriptor, mode_t mode, std::string_view content) {
    const auto size = static_cast<off_t>(content.size());
    if (size > 0 && ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP) return errno;
    if ((mode & set_id_bits) != 0)
        if (const int error = set_mode(descriptor, mode & kept_mode_bits)) return error;
    if (const int error = write_all(descriptor, content)) return error;
    if (::ftruncate(descriptor, size) != 0 || ::fsync(descriptor) != 0) return errno;
    return 0;
}

}  // namespace

int replace_file_contents(const std::string& file, std::string_view content) {
    // Opened for writing as the shell opens a file it writes over, so that the system refuses here
    // what it refuses the user; a pipe that took the file's place is not waited on.
    const UniqueFd existing(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (existing.get() < 0 && errno != ENOENT) return errno;
    struct stat attributes {};
    if (existing.get() >= 0 && ::fstat(existing.get(), &attributes) != 0) return errno;
    // Only a regular file keeps its owner, mode and links; anything else that took its name in the
    // meantime is replaced as if there were nothing.
    const bool replaces_file = existing.get() >= 0 && S_ISREG(attributes.st_mode);
    if (replaces_file && attributes.st_nlink > 1)
        return overwrite_in_place(existing.get(), attributes.st_mode, content);
    const std::unique_ptr<char, decltype(&g_free)> folder(g_path_get_dirname(file.c_str()), &g_free);
    TemporaryFile temporary(folder.get());
    if (replaces_file && !temporary.take_place_of(attributes))
        return overwrite_in_place(existing.get(), attributes.st_mode, content);
    temporary.write(content);
    temporary.finish_as(file);
    return temporary.error();
}

}  // namespace studara::bridge
