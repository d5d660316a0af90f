#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <variant>

namespace studara::commands {

// Why a file was not read: the system's error number, or that it is no regular file
// (a folder, a pipe, a device) or larger than the reader's limit.
struct FileReadFailure {
    enum class Kind { system, not_regular, too_big };
    Kind kind;
    int error_number = 0;
};

// The whole content of a regular file, following links. Never blocks on a pipe or a
// device: the file is opened without blocking and checked before anything is read.
// `padding` bytes of spare capacity follow the content, for parsers that read past it.
std::variant<std::string, FileReadFailure> read_regular_file(
    const std::string& path, std::size_t max_bytes = std::numeric_limits<std::size_t>::max() / 2,
    std::size_t padding = 0);

}  // namespace studara::commands
