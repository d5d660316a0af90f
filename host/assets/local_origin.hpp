#pragma once

#include <string_view>

namespace studara::assets {

// Local storage is kept per origin, so these must never change between versions.
inline constexpr std::string_view page_scheme = "studara";
inline constexpr std::string_view page_origin = "studara://localhost";
inline constexpr std::string_view start_page_address = "studara://localhost/";

}  // namespace studara::assets
