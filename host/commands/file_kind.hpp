#pragma once
#include <string>

namespace studara::commands {

// What a path names once symbolic links are followed.
enum class FileKind { unreadable, directory, regular_file, other };

FileKind file_kind_of(const std::string& path);

}  // namespace studara::commands
