#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace studara::web {

// The charset parameter of a Content-Type header value, when the value holds only
// printable ASCII and tabs and parses as a media type ("text/html; charset=utf-8").
std::optional<std::string> charset_of_content_type(std::string_view header_value);

}  // namespace studara::web
