/*
 * Checks that embedded_asset_table holds one entry for each regular file under the interface
 * folder given to the build. Each key is "/" plus the path relative to that folder with forward
 * slashes. Each entry decodes to the file's bytes with line ends turned into CR LF.
 */
#include "assets/embedded_asset_table.hpp"

#include "assets/line_endings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The table compiled into the program holds exactly the files of src/, with CR LF line ends.
TEST(EmbeddedAssetTable, HoldsExactlyTheInterfaceFolder) {
    const auto table = studara::assets::embedded_asset_table();
    const fs::path root = STUDARA_INTERFACE_FOLDER;
    size_t files = 0;
    // When the folder is absent nothing is walked, and the table must then be empty.
    if (fs::is_directory(root)) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            // For example, the file js/main.js under the folder gives the key "/js/main.js".
            const std::string key = "/" + entry.path().lexically_relative(root).generic_string();
            std::ostringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            EXPECT_EQ(table.lookup(key), studara::assets::to_crlf(bytes.str())) << key;
        }
    }
    // Equal counts, together with every file found under its key, show the table holds no extra
    // entries.
    EXPECT_EQ(table.entries().size(), files);
}

}  // namespace
