#pragma once

#include "commands/command_result.hpp"

#include <cstddef>
#include <string>

namespace studara::bridge {

// The largest file read whole, as for quiz files: far more than a backup or a quiz
// takes, and far less than the page's longest string.
inline constexpr std::size_t max_text_file_bytes = std::size_t{64} << 20;

// The whole file as text: UTF-8, a leading byte-order mark dropped; refused when it
// is larger than `max_text_file_bytes`.
commands::CommandResult read_text_file(const std::string& path);

// Creates the file or replaces it whole with `text`; a failure leaves any
// earlier content as it was.
commands::CommandResult write_text_file(const std::string& path, const std::string& text);

}  // namespace studara::bridge
