#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace studara::text {

// File names are bytes, the page's texts are Unicode. A path reaches the page as its
// path text: a path that is valid UTF-8 stands as it is; in any other, each byte that is
// no part of a well-formed UTF-8 sequence becomes U+0000 followed by the byte's two
// upper-case hexadecimal digits ("a\xFF.json" becomes "a\u0000FF.json"). No path holds
// U+0000, so no two paths share a text and the form is read back without doubt.
std::string path_text(std::string_view path);

// The path that a path text names; nothing for a text that path_text never gives.
std::optional<std::string> path_of_text(std::string_view text);

}  // namespace studara::text
