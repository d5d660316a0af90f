#pragma once

#include "common/sealed_text.hpp"

#include <jsc/jsc.h>

#include <cstddef>
#include <string_view>

namespace studara::web_process {

// JavaScriptCore's longest string, in UTF-16 code units: an answer longer than
// this can never become a text of the page.
inline constexpr std::size_t max_page_string_length = 0x7FFFFFFF;

// The length that UTF-8 text has as a string of the page, in UTF-16 code units.
std::size_t page_string_length(std::string_view utf8);

// Writes a string of the page as UTF-8 onto `part`. JavaScriptCore converts a string
// only up to its first lone surrogate, which UTF-8 cannot hold: a string that did not
// convert whole is followed by a byte that UTF-8 never holds, so that the host refuses
// it as it refuses such a text in a message, and nothing shorter than the string ever
// passes for it. False when the part cannot be written.
bool append_page_text(common::SealedTextWriter& part, JSCValue* text);

}  // namespace studara::web_process
