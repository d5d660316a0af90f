#pragma once
#include "commands/command_result.hpp"

#include <string>

namespace studara::commands {

// Lists the quiz files directly inside a folder: an array of {path, data}, one for each
// file that passes the acceptance rule, in the order the system lists them. Rejects with
// "Invalid directory path" or "Not a directory"; everything failing later is skipped.
// Synchronous: it reads every file before answering.
CommandResult read_quiz_directory(const std::string& path);

}  // namespace studara::commands
