#pragma once
#include <string>
#include <string_view>

namespace studara::text {

// Appends `utf8`, which must be well-formed UTF-8, as a JSON string: quotes and
// backslashes escaped, controls as their short escapes or \u00xx, every other
// character as it is. The same text nlohmann::json's dump writes, in bulk runs.
void append_json_string(std::string& out, std::string_view utf8);

}  // namespace studara::text
