/*
 * Gives a test a fresh folder made by mkdtemp under the system temporary folder, lets it name and
 * write files there, and removes the whole tree when the object is destroyed.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace studara::common::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "studara-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it is given a writable copy
        // in pattern.
        path_ = ::mkdtemp(pattern.data());
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        // Owner read, write and search rights are restored first, so that a test that took them
        // away does not block the removal. Symlinks are skipped, so their targets keep their
        // modes.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            if (!entry.is_symlink())
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

    std::string write(std::string_view name, std::string_view content) const {
        const auto file = path_ / name;
        std::ofstream{file, std::ios::binary} << content;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace studara::common::testing
