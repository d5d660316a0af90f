/*
 * Turns a request address into a relative path, and a path into a table key. requested_path strips
 * the query, fragment and origin before percent-decoding, and asset_key then normalises the
 * separators.
 */
#include "assets/request_path.hpp"

#include "text/utf8.hpp"

#include <algorithm>
#include <optional>

namespace studara::assets {

namespace {

std::optional<int> hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// "%" followed by two hex digits becomes that byte; anything else stays.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it is, e.g. "%4" at the end or "%zz".
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto high = hex_value(text[i + 1]);
            const auto low = hex_value(text[i + 2]);
            if (high && low) {
                bytes += static_cast<char>(*high * 16 + *low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    // The decoded bytes need not be valid UTF-8, so they pass through utf8_lossy.
    return studara::text::utf8_lossy(bytes);
}

}  // namespace

std::string requested_path(std::string_view address, std::string_view origin) {
    address = address.substr(0, address.find_first_of("?#"));
    // An address outside the origin leaves the path empty, which becomes "index.html" below.
    std::string_view path = address.starts_with(origin) ? address.substr(origin.size()) : std::string_view{};
    if (path.ends_with('/')) path.remove_suffix(1);

    std::string decoded = percent_decode(path);
    if (decoded.empty()) return "index.html";
    if (decoded.starts_with('/')) decoded.erase(0, 1);
    return decoded;
}

std::string asset_key(std::string_view path) {
    std::string key;
    size_t start = 0;
    // Looping while start <= size also handles the last part. For example, "a\./b//c" gives
    // "/a/b/c", and an empty path gives "/".
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            key += '/';
            key += part;
        }
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

}  // namespace studara::assets
