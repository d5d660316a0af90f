#pragma once

#include <string>
#include <string_view>

namespace studara::assets {

// Valid UTF-8 is kept; each maximal invalid subpart becomes U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace studara::assets
