#include "commands/open_folder.hpp"

#include "commands/file_kind.hpp"
#include "platform/desktop_launcher.hpp"

namespace studara::commands {

CommandResult open_folder(const std::string& path) {
    if (file_kind_of(path) != FileKind::directory) return CommandError{"Not a directory"};
    if (auto failure = platform::open_with_default_handler(path)) return CommandError{std::move(*failure)};
    return nlohmann::json(nullptr);
}

}  // namespace studara::commands
