/*
 * Plain string rules for file names: the extension, the last path component, and the quiz-file
 * test.
 */
#include "commands/quiz_file_name.hpp"

namespace studara::commands {

std::string_view file_extension(std::string_view file_name) {
    if (file_name == "..") return {};
    const auto dot = file_name.rfind('.');
    // A leading full stop marks a hidden name, not an extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    return file_name.substr(dot + 1);
}

std::string_view file_name_of(std::string_view path) {
    // Only '/' separates components here; a backslash stays part of the name.
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_quiz_file_name(std::string_view file_name) { return file_extension(file_name) == "json"; }

}  // namespace studara::commands
