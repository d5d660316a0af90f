#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace studara::assets {

// One interface file: its path from the interface root (beginning with "/")
// and its bytes as one Brotli stream. Both views point at static data.
struct AssetEntry {
    std::string_view key;
    std::span<const std::uint8_t> compressed;
};

// Read-only map from key to file, matched byte for byte. Every lookup decodes
// the stream again: nothing is cached, so the table can be read from any thread.
class AssetTable {
public:
    // Throws std::invalid_argument when two entries share a key.
    explicit AssetTable(std::vector<AssetEntry> entries);

    std::optional<std::string> lookup(std::string_view key) const;
    std::span<const AssetEntry> entries() const { return entries_; }

private:
    std::vector<AssetEntry> entries_;  // sorted by key
};

}  // namespace studara::assets
