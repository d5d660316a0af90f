#include "bridge/file_scope.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace studara::bridge {

namespace {

// Paths are compared as written; one with "." or ".." parts or a trailing
// separator could name something else than it seems, so it is never in scope.
bool is_plain_absolute(const std::filesystem::path& path) {
    if (!path.is_absolute()) return false;
    return std::none_of(path.begin(), path.end(),
                        [](const std::filesystem::path& part) { return part == "." || part == ".." || part.empty(); });
}

std::string comparable(std::string_view path) {
    auto normal = std::filesystem::path(path).lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal.string();
}

}  // namespace

void FileScope::add_file(std::string path) { files_.insert(comparable(path)); }

void FileScope::add_folder(std::string path) { folders_.insert(comparable(path)); }

bool FileScope::contains(std::string_view path) const {
    const std::filesystem::path candidate(path);
    if (!is_plain_absolute(candidate)) return false;
    const std::string normal = comparable(path);
    return files_.contains(normal) || folders_.contains(normal) ||
           folders_.contains(std::filesystem::path(normal).parent_path().string());
}

}  // namespace studara::bridge
