#include "bridge/atomic_file.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace studara::bridge {

namespace {

// The temporary file: unlinked unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& beside) : name_(beside + ".XXXXXX") {
        // Created as open() creates a new file: 0666 less the process's mask.
        descriptor_ = g_mkstemp_full(name_.data(), O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor_ < 0) error_ = errno;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (error_ == 0 && !renamed_) ::unlink(name_.c_str());
    }

    int error() const { return error_; }

    void write(std::string_view content) {
        while (error_ == 0 && !content.empty()) {
            const ssize_t written = ::write(descriptor_, content.data(), content.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) error_ = errno;
            else content.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    void set_mode(mode_t mode) {
        if (error_ == 0 && ::fchmod(descriptor_, mode) != 0) error_ = errno;
    }

    void finish_as(const std::string& file) {
        if (error_ == 0 && ::fsync(descriptor_) != 0) error_ = errno;
        if (error_ == 0 && ::close(std::exchange(descriptor_, -1)) != 0) error_ = errno;
        if (error_ == 0 && ::rename(name_.c_str(), file.c_str()) != 0) error_ = errno;
        if (error_ == 0) renamed_ = true;
    }

private:
    std::string name_;
    int descriptor_ = -1;
    int error_ = 0;
    bool renamed_ = false;
};

}  // namespace

int replace_file_contents(const std::string& file, std::string_view content, std::optional<mode_t> mode) {
    TemporaryFile temporary(file);
    temporary.write(content);
    if (mode) temporary.set_mode(*mode);
    temporary.finish_as(file);
    return temporary.error();
}

}  // namespace studara::bridge
