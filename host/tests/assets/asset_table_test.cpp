/*
 * Checks AssetTable, which maps exact keys to Brotli streams and decompresses an entry on every
 * lookup. A lookup answers nullopt for an absent key or a stream that fails to decode, and
 * building a table with a duplicate key throws. It also checks that brotli_compress and
 * brotli_decompress round-trip.
 */
#include "assets/asset_table.hpp"

#include "assets/brotli_codec.hpp"
#include "tests/assets/test_table.hpp"

#include <gtest/gtest.h>

namespace {

using studara::assets::AssetEntry;
using studara::assets::AssetTable;
using studara::assets::testing::TestTable;

TEST(AssetTable, FindsOnlyTheExactKey) {
    const TestTable files({{"/index.html", "<!DOCTYPE html>"}, {"/js/main.js", "main();"}});
    EXPECT_EQ(files.table().lookup("/js/main.js"), "main();");
    EXPECT_EQ(files.table().lookup("/index.html"), "<!DOCTYPE html>");
    // Lookup does no normalising, so a different case, a missing leading slash, a trailing space,
    // a missing extension, the bare root and the empty key all miss.
    for (const char* miss : {"/JS/MAIN.JS", "js/main.js", "/js/main.js ", "/js/main", "/", ""}) {
        EXPECT_EQ(files.table().lookup(miss), std::nullopt) << miss;
    }
}

TEST(AssetTable, DecodesTheSameBytesOnEveryLookup) {
    std::string large;
    // Builds about 20000 lines of text. Decoding it twice checks that a lookup leaves nothing
    // behind that changes the next one.
    for (int i = 0; i < 20000; ++i) large += "linha " + std::to_string(i) + "\r\n";
    const TestTable files({{"/big.txt", large}});
    EXPECT_EQ(files.table().lookup("/big.txt"), large);
    EXPECT_EQ(files.table().lookup("/big.txt"), large);
}

TEST(AssetTable, RefusesTwoEntriesWithOneKey) {
    const std::string stream = studara::assets::brotli_compress("x");
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    // The duplicate is refused when the table is built, with std::invalid_argument, rather than
    // one entry hiding the other.
    EXPECT_THROW(AssetTable({{"/a", bytes}, {"/a", bytes}}), std::invalid_argument);
}

TEST(AssetTable, TreatsACorruptStreamAsMissing) {
    const std::string stream = studara::assets::brotli_compress("conteúdo que ocupa alguns bytes");
    const std::span whole(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    const std::uint8_t garbage[] = {0xFF, 0xFF, 0xFF, 0xFF};
    // Dropping the last two bytes leaves an unfinished stream. Both it and the four 0xFF bytes
    // must read as missing rather than throw.
    const AssetTable table({{"/truncated", whole.first(whole.size() - 2)}, {"/garbage", garbage}});
    EXPECT_EQ(table.lookup("/truncated"), std::nullopt);
    EXPECT_EQ(table.lookup("/garbage"), std::nullopt);
}

TEST(BrotliCodec, RoundTripsEmptyAndBinaryInput) {
    // The length 5 is passed because the bytes include a NUL, and construction from a C string
    // would stop there.
    const std::string binary("\0\x01\xFF\r\n", 5);
    for (const std::string& input : {std::string(), binary}) {
        const std::string stream = studara::assets::brotli_compress(input);
        EXPECT_EQ(studara::assets::brotli_decompress(
                      std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size())),
                  input);
    }
}

}  // namespace
