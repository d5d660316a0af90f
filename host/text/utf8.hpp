#pragma once
#include <string>
#include <string_view>

namespace studara::text {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes bytes as UTF-8, each maximal ill-formed subsequence becoming U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Appends a code point in UTF-8.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace studara::text
