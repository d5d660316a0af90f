#pragma once

#include <string>
#include <string_view>

namespace studara::assets {

// The path a request asks for, relative to the interface root: query and
// fragment cut off, one trailing "/" dropped, percent-decoded, and
// "index.html" for the root. An address outside `origin` asks for the root.
std::string requested_path(std::string_view address, std::string_view origin);

// The table key of a path: "/" and "\" both separate parts, empty and "."
// parts are dropped, ".." parts are kept as they are.
std::string asset_key(std::string_view path);

}  // namespace studara::assets
