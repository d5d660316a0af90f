/*
 * Helpers for tests to write a string to a file and read a whole file back. Both use binary mode,
 * so no newline translation alters the bytes being compared.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace studara::bridge::testing {

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string bytes_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace studara::bridge::testing
