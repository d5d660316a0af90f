#pragma once

#include "assets/local_origin.hpp"

#include <string>
#include <string_view>

namespace studara::common {

// The origin that serves the page; the only content the bridge answers.
inline constexpr std::string_view host_origin = assets::page_origin;

// "scheme://host[:port]" of an absolute URI, lower-cased; "" when it has none.
std::string origin_of(std::string_view uri);

bool is_host_content(std::string_view uri);

}  // namespace studara::common
