#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace studara::tools {

struct PackedFile {
    std::string key;         // path from the interface folder, beginning with "/"
    std::string compressed;  // the file with CR LF line ends, as one Brotli stream
};

// Every file under the folder (none when the folder does not exist), sorted by key.
std::vector<PackedFile> pack_interface_folder(const std::filesystem::path& root);

// The C++ source that defines embedded_asset_table() with these files.
std::string generate_table_source(const std::vector<PackedFile>& files);

}  // namespace studara::tools
