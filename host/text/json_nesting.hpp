#pragma once
#include <string_view>

namespace studara::text {

// Deepest nesting of arrays and objects in a JSON text, brackets inside strings not
// counted, found in one pass without recursion. Exact for any valid document; what it
// says of an invalid one does not matter, it fails to parse.
int json_nesting_depth(std::string_view text);

}  // namespace studara::text
