#pragma once

#include <string_view>

namespace studara::bridge {

enum class NavigationVerdict {
    load,             // stays on the host's content
    open_on_desktop,  // a link elsewhere, for the desktop's default handler
    refuse,
};

// What the window does with a navigation to `uri`. `followed_link` is true
// when the user followed a link (clicked it, or asked for a new window).
NavigationVerdict judge_navigation(std::string_view uri, bool followed_link);

}  // namespace studara::bridge
