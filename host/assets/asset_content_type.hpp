#pragma once

#include <string_view>

namespace studara::assets {

// The content type of an answer: the body's signature when it is a
// well-known format (never for ".svg"), else the requested path's extension.
std::string_view content_type_for(std::string_view requested_path, std::string_view body);

}  // namespace studara::assets
