/*
 * Tests the tool that packs an interface folder. pack_interface_folder reads each file under the
 * root, keys it by its relative path with a leading slash, turns lone LF line ends into CRLF, and
 * Brotli-compresses the result. generate_table_source turns the packed list into C++ source that
 * defines embedded_asset_table. Each test works in its own mkdtemp folder, which is removed in
 * TearDown.
 */
#include "tools/interface_packing.hpp"

#include "assets/brotli_codec.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using studara::tools::generate_table_source;
using studara::tools::pack_interface_folder;

class InterfacePacking : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "studara-packing-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, which is why the pattern is a
        // mutable std::string.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& relative, const std::string& bytes) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }

    fs::path root_;
};

// Yields the marker text (corrupt) when decompression fails, so a bad payload appears as a
// readable mismatch.
std::string decoded(const studara::tools::PackedFile& file) {
    return studara::assets::brotli_decompress(
               std::span(reinterpret_cast<const std::uint8_t*>(file.compressed.data()), file.compressed.size()))
        .value_or("(corrupt)");
}

TEST_F(InterfacePacking, PacksEveryFileUnderItsPathWithCrLfLineEnds) {
    write("index.html", "<!DOCTYPE html>\n<p>Olá</p>\n");
    write("js/core/config.js", "const A = 1;\r\nconst B = 2;\n");
    write("js/Main.js", "");
    write(".oculto", "x");
    fs::create_directories(root_ / "vazia");

    const auto files = pack_interface_folder(root_);
    // Hidden files are packed, an empty folder adds no entry, and keys sort byte-wise, so
    // /js/Main.js precedes /js/core because M sorts before c.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].key, "/.oculto");
    EXPECT_EQ(files[1].key, "/index.html");
    EXPECT_EQ(files[2].key, "/js/Main.js");
    EXPECT_EQ(files[3].key, "/js/core/config.js");
    EXPECT_EQ(decoded(files[1]), "<!DOCTYPE html>\r\n<p>Olá</p>\r\n");
    EXPECT_EQ(decoded(files[2]), "");
    // An existing CRLF is kept as it is rather than doubled, while the lone LF that follows
    // becomes CRLF.
    EXPECT_EQ(decoded(files[3]), "const A = 1;\r\nconst B = 2;\r\n");
}

TEST_F(InterfacePacking, PacksNothingFromAMissingFolder) { EXPECT_TRUE(pack_interface_folder(root_ / "nada").empty()); }

TEST_F(InterfacePacking, WritesKeysAsLiteralsThatCannotBreakTheSource) {
    write("a \"b\"\\c.js", "x");
    const std::string source = generate_table_source(pack_interface_folder(root_));
    // Space, double quote and backslash appear as the octal escapes \040, \042 and \134, so a file
    // name cannot end the string literal early.
    EXPECT_NE(source.find("\"/a\\040\\042b\\042\\134c.js\""), std::string::npos) << source;
    EXPECT_NE(source.find("AssetTable embedded_asset_table()"), std::string::npos);
}

}  // namespace
