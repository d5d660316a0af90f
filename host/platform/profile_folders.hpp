#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace studara::platform {

// Where the web view keeps the page's local storage and its cache.
struct WebViewProfile {
    std::filesystem::path data_folder;
    std::filesystem::path cache_folder;
};

// The folders named after the application identifier under the given data and cache homes.
WebViewProfile web_view_profile(const std::filesystem::path& data_home, const std::filesystem::path& cache_home,
                                std::string_view identifier);

// The same under the user's XDG data and cache homes ($XDG_DATA_HOME, $XDG_CACHE_HOME,
// else ~/.local/share and ~/.cache).
WebViewProfile user_web_view_profile(std::string_view identifier);

// Creates both folders, with their missing parents, readable by the user alone.
// Returns the error's description when one cannot be made.
std::optional<std::string> create_profile_folders(const WebViewProfile& profile);

}  // namespace studara::platform
