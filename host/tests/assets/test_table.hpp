/*
 * Builds an AssetTable from plain texts for tests. Each text is Brotli-compressed into streams_,
 * and the table is built from spans into those strings. The table is therefore only valid while
 * its TestTable lives.
 */
#pragma once

#include "assets/asset_table.hpp"
#include "assets/brotli_codec.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace studara::assets::testing {

// An asset table made from plain files, owning its compressed streams.
class TestTable {
public:
    explicit TestTable(const std::map<std::string, std::string>& files) {
        // std::map never moves its nodes, and no key is added after this loop, so the spans taken
        // next stay valid.
        for (const auto& [key, bytes] : files) streams_[key] = studara::assets::brotli_compress(bytes);
        std::vector<studara::assets::AssetEntry> entries;
        for (const auto& [key, stream] : streams_) {
            entries.push_back({key, std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size())});
        }
        // table_ is an optional so the table can be built here, after streams_ is filled.
        table_.emplace(std::move(entries));
    }

    const studara::assets::AssetTable& table() const { return *table_; }

private:
    std::map<std::string, std::string> streams_;
    // Declared after streams_, so it is destroyed first, before the bytes its spans point at.
    std::optional<studara::assets::AssetTable> table_;
};

}  // namespace studara::assets::testing
