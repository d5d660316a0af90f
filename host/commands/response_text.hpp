#pragma once
#include "commands/command_result.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace studara::commands {

// Largest text that fetch_url_content answers, in bytes of UTF-8.
inline constexpr std::size_t MAX_RESPONSE_BYTES = 500 * 1024;

// The answer for a received body: decoded by the charset of its Content-Type (UTF-8
// when there is none or it names no encoding, a byte-order mark first), then held to
// MAX_RESPONSE_BYTES ("Response too large").
CommandResult response_text_answer(std::string_view body, std::optional<std::string_view> content_type);

}  // namespace studara::commands
