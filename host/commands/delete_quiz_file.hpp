#pragma once
#include "commands/command_result.hpp"

#include <string>

namespace studara::commands {

// Deletes a quiz file (a link is deleted itself, never its target). Answers null, or
// rejects with "File does not exist", "Path is not a file", "Path is not a quiz file"
// or the system's error text.
CommandResult delete_quiz_file(const std::string& path);

}  // namespace studara::commands
