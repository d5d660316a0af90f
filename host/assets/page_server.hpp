#pragma once

#include "assets/asset_table.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studara::assets {

struct PageResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// Answers one request of the web view for the page's own origin from the
// table alone; the method and headers of the request play no part.
PageResponse serve_page_request(const AssetTable& assets, std::string_view address, std::string_view origin);

}  // namespace studara::assets
