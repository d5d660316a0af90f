#include "commands/delete_quiz_file.hpp"

#include "commands/file_kind.hpp"
#include "commands/quiz_file_name.hpp"
#include "text/path_text.hpp"
#include "text/system_error_text.hpp"

#include <unistd.h>

#include <cerrno>

namespace studara::commands {

CommandResult delete_quiz_file(const std::string& path_text) {
    const auto named = text::path_of_text(path_text);
    if (!named) return CommandError{"File does not exist"};
    const std::string& path = *named;
    switch (file_kind_of(path)) {
    case FileKind::unreadable: return CommandError{"File does not exist"};
    case FileKind::regular_file: break;
    case FileKind::directory:
    case FileKind::other: return CommandError{"Path is not a file"};
    }
    // The path comes from the page's library, which a restored backup can fill with
    // anything: only the files that read_quiz_directory lists may be deleted.
    if (!is_quiz_file_name(file_name_of(path))) return CommandError{"Path is not a quiz file"};
    if (::unlink(path.c_str()) != 0) return CommandError{text::errno_text(errno)};
    return nlohmann::json(nullptr);
}

}  // namespace studara::commands
