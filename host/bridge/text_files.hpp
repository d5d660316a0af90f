#pragma once

#include "commands/command_result.hpp"

#include <string>

namespace studara::bridge {

// The whole file as text: UTF-8, a leading byte-order mark dropped.
commands::CommandResult read_text_file(const std::string& path);

// Creates the file or replaces it whole with `text`; a failure leaves any
// earlier content as it was.
commands::CommandResult write_text_file(const std::string& path, const std::string& text);

}  // namespace studara::bridge
