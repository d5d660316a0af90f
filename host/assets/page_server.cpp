/*
 * Answers a page request by turning the address into a path and trying a fixed series of table
 * keys. The answer carries a content type and an Access-Control-Allow-Origin header naming the
 * origin.
 */
#include "assets/page_server.hpp"

#include "assets/asset_content_type.hpp"
#include "assets/request_path.hpp"

#include <array>
#include <optional>

namespace studara::assets {

namespace {

// A request for a file that is not there gets the markup document.
std::optional<std::string> find_asset(const AssetTable& assets, const std::string& path) {
    // Tried in order: "docs" gives "/docs", "/docs.html", "/docs/index.html", then "/index.html",
    // which is the last candidate for any path.
    const std::array<std::string, 4> candidates = {asset_key(path), asset_key(path + ".html"),
                                                   asset_key(path + "/index.html"), "/index.html"};
    for (const std::string& key : candidates) {
        if (auto bytes = assets.lookup(key)) return bytes;
    }
    return std::nullopt;
}

}  // namespace

PageResponse serve_page_request(const AssetTable& assets, std::string_view address, std::string_view origin) {
    const std::string path = requested_path(address, origin);
    PageResponse response;
    if (auto body = find_asset(assets, path)) {
        // The type is judged from the requested path, not from the key that matched.
        response.headers = {{"Content-Type", std::string(content_type_for(path, *body))},
                            {"Access-Control-Allow-Origin", std::string(origin)}};
        response.body = std::move(*body);
    } else {
        // Only reached when even "/index.html" is missing or does not decode.
        response.status = 500;
        response.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(origin)}};
        response.body = "asset not found: " + path;
    }
    return response;
}

}  // namespace studara::assets
