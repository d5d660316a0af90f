/*
 * Decides which facility operations a request may call. A request passes only when a single grant
 * matches its exact key and lists its window label, and the origin is the host's own.
 */
#include "bridge/command_allow_list.hpp"

#include "common/host_origin.hpp"

#include <algorithm>
#include <utility>

namespace studara::bridge {

CommandAllowList::CommandAllowList(std::vector<Grant> grants) : grants_(std::move(grants)) {}

// A fixed set of eight grants, each open to window "main" alone.
CommandAllowList CommandAllowList::page_grants() {
    const auto from_main = [](std::string facility, std::string operation) {
        return Grant{FacilityKey{std::move(facility), std::move(operation)}, {"main"}};
    };
    return CommandAllowList({
        from_main("dialog", "open"),
        from_main("dialog", "save"),
        from_main("fs", "read_text_file"),
        from_main("fs", "write_text_file"),
        from_main("shell", "open"),
        from_main("webview", "set_webview_zoom"),
        from_main("window", "is_fullscreen"),
        from_main("window", "set_fullscreen"),
    });
}

// The origin is checked inside every grant, so no grant ever admits foreign content; an empty list
// refuses everything.
bool CommandAllowList::allows(const FacilityKey& key, std::string_view window_label, std::string_view origin) const {
    return std::any_of(grants_.begin(), grants_.end(), [&](const Grant& grant) {
        const bool window_matches =
            std::find(grant.windows.begin(), grant.windows.end(), window_label) != grant.windows.end();
        return grant.key == key && window_matches && origin == common::host_origin;
    });
}

}  // namespace studara::bridge
