#pragma once

#include <filesystem>
#include <string_view>

namespace studara::platform {

// Where users get the web view runtime when it is missing.
inline constexpr std::string_view webview_runtime_install_page =
    "https://packages.debian.org/bookworm/libwebkit2gtk-4.1-0";

// The folder of WebKitGTK's helper programs, as installed with the library we link.
std::filesystem::path installed_webview_helper_folder();

// WebKitGTK shows pages through a web process and a network process of its
// own; without those programs no page can be shown.
bool webview_runtime_available(const std::filesystem::path& helper_folder);

}  // namespace studara::platform
