// Build-time tool: packs every file under the interface folder into the C++
// source of the asset table.
//
//   studara-asset-packer <interface folder> <output .cpp>

#include "tools/interface_packing.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: studara-asset-packer <interface folder> <output .cpp>\n";
        return 2;
    }
    try {
        const std::string source =
            studara::tools::generate_table_source(studara::tools::pack_interface_folder(argv[1]));
        const std::filesystem::path output = argv[2];
        const std::filesystem::path partial = output.string() + ".partial";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out << source;
            if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
        }
        std::filesystem::rename(partial, output);
    } catch (const std::exception& error) {
        std::cerr << "studara-asset-packer: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
