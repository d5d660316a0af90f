/*
 * Builds the web view's data and cache folder paths from the XDG homes and an identifier, and
 * creates each folder with mode 0700.
 */
#include "platform/profile_folders.hpp"

#include <glib.h>

#include <cerrno>

namespace studara::platform {

namespace {

std::optional<std::string> create_folder(const std::filesystem::path& folder) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) == 0) return std::nullopt;
    // errno is read at once, before the string building below can change it.
    const int error = errno;
    return "could not create the folder " + folder.string() + ": " + g_strerror(error) + " (os error " +
           std::to_string(error) + ")";
}

}  // namespace

WebViewProfile web_view_profile(const std::filesystem::path& data_home, const std::filesystem::path& cache_home,
                                std::string_view identifier) {
    return {data_home / identifier, cache_home / identifier};
}

WebViewProfile user_web_view_profile(std::string_view identifier) {
    return web_view_profile(g_get_user_data_dir(), g_get_user_cache_dir(), identifier);
}

std::optional<std::string> create_profile_folders(const WebViewProfile& profile) {
    // The data folder comes first; when it fails, no attempt is made on the cache folder.
    if (auto error = create_folder(profile.data_folder)) return error;
    return create_folder(profile.cache_folder);
}

}  // namespace studara::platform
