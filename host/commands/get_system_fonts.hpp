#pragma once
#include "commands/command_result.hpp"

namespace studara::commands {

// The names of the installed fonts: their family names and the names of their files,
// without duplicates, in ascending byte order. Never rejects.
CommandResult get_system_fonts();

}  // namespace studara::commands
