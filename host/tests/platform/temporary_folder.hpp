#pragma once

#include <glib.h>

#include <filesystem>
#include <string>

namespace studara::platform::testing {

// A fresh folder under the system's temporary folder, removed with all it holds.
class TemporaryFolder {
public:
    TemporaryFolder() {
        gchar* made = g_dir_make_tmp("studara-test-XXXXXX", nullptr);
        path_ = made;
        g_free(made);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace studara::platform::testing
