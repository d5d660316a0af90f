/*
 * Checks that WebKitGTK's two helper programs are executable regular files in a folder fixed at
 * build time.
 */
#include "platform/webview_runtime.hpp"

#include <unistd.h>

#include <array>

namespace studara::platform {

std::filesystem::path installed_webview_helper_folder() { return STUDARA_WEBKIT_HELPER_FOLDER; }

bool webview_runtime_available(const std::filesystem::path& helper_folder) {
    constexpr std::array<std::string_view, 2> helpers = {"WebKitWebProcess", "WebKitNetworkProcess"};
    for (const std::string_view helper : helpers) {
        const std::filesystem::path program = helper_folder / helper;
        // access alone would pass a searchable directory, so the regular-file test rules that out;
        // one missing helper is enough to fail.
        if (access(program.c_str(), X_OK) != 0 || !std::filesystem::is_regular_file(program)) return false;
    }
    return true;
}

}  // namespace studara::platform
