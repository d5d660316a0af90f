#pragma once
#include <string>
#include <string_view>

namespace studara::web {

// The percent-encode sets of the URL Standard, each a superset of the one before it
// except where noted.
enum class PercentEncodeSet { c0_control, fragment, query, special_query, path, userinfo };

// Appends one byte, percent-encoded ("%XX", upper-case hex) when it is in `set`.
// Bytes past 0x7E are in every set.
void append_percent_encoded(std::string& out, unsigned char byte, PercentEncodeSet set);

// Replaces each "%XX" with the byte it names; other bytes are kept as they are.
std::string percent_decode(std::string_view text);

}  // namespace studara::web
