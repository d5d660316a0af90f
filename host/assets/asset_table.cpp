/*
 * Keeps the entries sorted by key so that lookups are binary searches, and rejects duplicate keys
 * when the table is built.
 */
#include "assets/asset_table.hpp"

#include "assets/brotli_codec.hpp"

#include <algorithm>
#include <stdexcept>

namespace studara::assets {

AssetTable::AssetTable(std::vector<AssetEntry> entries) : entries_(std::move(entries)) {
    std::ranges::sort(entries_, {}, &AssetEntry::key);
    // After sorting, equal keys sit side by side, so one adjacent scan finds any duplicate.
    const auto duplicate = std::ranges::adjacent_find(entries_, {}, &AssetEntry::key);
    if (duplicate != entries_.end()) {
        throw std::invalid_argument("duplicate asset key: " + std::string(duplicate->key));
    }
}

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
    const auto found = std::ranges::lower_bound(entries_, key, {}, &AssetEntry::key);
    if (found == entries_.end() || found->key != key) return std::nullopt;
    // Also gives nothing when the stored stream does not decode.
    return brotli_decompress(found->compressed);
}

}  // namespace studara::assets
