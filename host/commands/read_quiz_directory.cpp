#include "read_quiz_directory.hpp"

#include "file_kind.hpp"
#include "quiz_document.hpp"
#include "quiz_file_name.hpp"
#include "utf8.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace studara {
namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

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

bool refers_upward_or_home(const std::string& path) {
    return path.find("..") != std::string::npos || path.find('~') != std::string::npos;
}

std::optional<std::string> read_whole_regular_file(const std::string& path) {
    // Non-blocking so that a file swapped for a pipe after the check cannot stall the walk.
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.get() < 0) return std::nullopt;
    struct stat attributes {};
    if (::fstat(file.get(), &attributes) != 0 || !S_ISREG(attributes.st_mode)) return std::nullopt;
    std::string content;
    content.resize(static_cast<std::size_t>(attributes.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) content.resize(content.size() * 2 + 4096);
        const ssize_t count = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    content.resize(filled);
    return content;
}

}

CommandResult read_quiz_directory(const std::string& path) {
    if (refers_upward_or_home(path)) return CommandError{"Invalid directory path"};
    if (file_kind_of(path) != FileKind::directory) return CommandError{"Not a directory"};

    auto entries = nlohmann::json::array();
    const DirectoryHandle directory{::opendir(path.c_str())};
    if (!directory) return entries;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name{entry->d_name};
        if (name == "." || name == "..") continue;
        const std::string entry_path = quiz_entry_path(path, name);
        if (file_kind_of(entry_path) != FileKind::regular_file) continue;
        if (!is_quiz_file_name(name)) continue;
        const auto content = read_whole_regular_file(entry_path);
        if (!content) continue;
        auto document = accept_quiz_document(*content);
        if (!document) continue;
        // Built member by member: an initializer list would copy the whole document.
        nlohmann::json quiz_entry;
        quiz_entry["path"] = utf8_lossy(entry_path);
        quiz_entry["data"] = std::move(*document);
        entries.push_back(std::move(quiz_entry));
    }
    return entries;
}

}
