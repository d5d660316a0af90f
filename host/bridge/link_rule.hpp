#pragma once

#include <string_view>

namespace studara::bridge {

// Whether a link may be handed to the desktop: "mailto:" or "tel:" followed by
// a word character, or "http://" or "https://" followed by one, and at least
// one further character after that beginning.
bool is_openable_link(std::string_view link);

}  // namespace studara::bridge
