/*
 * Opens a folder in the desktop's file manager, after checking that the path names an existing
 * directory.
 */
#include "commands/open_folder.hpp"

#include "commands/file_kind.hpp"
#include "platform/desktop_launcher.hpp"
#include "text/path_text.hpp"

namespace studara::commands {

CommandResult open_folder(const std::string& path_text) {
    const auto path = text::path_of_text(path_text);
    // A path that cannot be converted, a missing path and a file all reject alike.
    if (!path || file_kind_of(*path) != FileKind::directory) return CommandError{"Not a directory"};
    if (auto failure = platform::open_with_default_handler(*path)) return CommandError{std::move(*failure)};
    return nlohmann::json(nullptr);
}

}  // namespace studara::commands
