#pragma once
#include <optional>
#include <string_view>

namespace studara::web {

// The encoding that a label names, by the Encoding Standard's table (white space
// around the label ignored, letter case ignored): its canonical name such as "UTF-8",
// "windows-1252" or "UTF-16LE", or nothing for a label that names no encoding.
std::optional<std::string_view> encoding_for_label(std::string_view label);

}  // namespace studara::web
