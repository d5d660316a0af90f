/*
 * Reads a whole regular file into a string without ever blocking on a pipe or device. The path is
 * opened without blocking, then fstat checks the opened descriptor's type and size before any
 * read. The buffer grows only if the file grew after fstat, and never past the byte limit plus
 * one.
 */
#include "commands/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace studara::commands {
namespace {

// Closes the descriptor on every return path, including early failures and exceptions from the
// string's allocation.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_{fd} {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// This must be called straight after the failing system call, before anything else can change
// errno.
FileReadFailure system_failure() { return {FileReadFailure::Kind::system, errno}; }

}  // namespace

std::variant<std::string, FileReadFailure> read_regular_file(const std::string& path, std::size_t max_bytes,
                                                             std::size_t padding) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. Type checks then run on
    // this descriptor, not on the path, so a swap after opening cannot fool them.
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.get() < 0) return system_failure();
    struct stat attributes {};
    if (::fstat(file.get(), &attributes) != 0) return system_failure();
    if (!S_ISREG(attributes.st_mode)) return FileReadFailure{FileReadFailure::Kind::not_regular};
    if (static_cast<std::uintmax_t>(attributes.st_size) > max_bytes)
        return FileReadFailure{FileReadFailure::Kind::too_big};
    // One byte more than the size is room to notice a file that grew while it was read.
    std::string content;
    // Reserving `padding` past the end gives parsers their spare capacity without another
    // allocation.
    content.reserve(static_cast<std::size_t>(attributes.st_size) + 1 + padding);
    content.resize(static_cast<std::size_t>(attributes.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (filled > max_bytes) return FileReadFailure{FileReadFailure::Kind::too_big};
            // Each growth adds half the size plus 4096 bytes: a 10000-byte file, buffer 10001,
            // grows to 5000 * 3 + 4096 = 19096. The growth is capped at max_bytes + 1, so filling
            // that cap means the file is over the limit.
            const std::size_t grown = std::min(content.size() / 2 * 3 + 4096, max_bytes + 1);
            content.reserve(grown + padding);
            content.resize(grown);
        }
        const ssize_t count = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (count < 0) {
            // A read interrupted by a signal is retried; any other error fails the whole read.
            if (errno == EINTR) continue;
            return system_failure();
        }
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    // Shrinking to the bytes read keeps the capacity, so the padding stays after the content.
    content.resize(filled);
    return content;
}

}  // namespace studara::commands
