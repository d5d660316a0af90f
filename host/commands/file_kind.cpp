#include "commands/file_kind.hpp"

#include <sys/stat.h>

namespace studara::commands {

FileKind file_kind_of(const std::string& path) {
    // No file name holds a NUL: cut there, the text would name another path.
    if (path.find('\0') != std::string::npos) return FileKind::unreadable;
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) != 0) return FileKind::unreadable;
    if (S_ISDIR(attributes.st_mode)) return FileKind::directory;
    if (S_ISREG(attributes.st_mode)) return FileKind::regular_file;
    return FileKind::other;
}

}  // namespace studara::commands
