#pragma once
#include "commands/command_result.hpp"

#include <string>

namespace studara::commands {

// Shows a folder in the desktop's file manager. Answers null, or rejects with
// "Not a directory", "program not found" or the system's error text.
CommandResult open_folder(const std::string& path);

}  // namespace studara::commands
