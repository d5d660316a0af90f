/*
 * Maps a request name to the facility and operation it calls. "open_url" is a fixed alias for the
 * shell's "open"; any other name must be "plugin:", one of the listed facilities, a bar and an
 * operation.
 */
#include "bridge/facility_key.hpp"

#include <algorithm>
#include <array>

namespace studara::bridge {

namespace {

constexpr std::string_view facility_prefix = "plugin:";

constexpr std::array<std::string_view, 14> host_facilities{
    "app",  "dialog", "event",     "fs",    "http", "image",   "log",
    "menu", "path",   "resources", "shell", "tray", "webview", "window",
};

}  // namespace

std::optional<FacilityKey> facility_key_of(std::string_view request_name) {
    if (request_name == "open_url") return FacilityKey{"shell", "open"};
    if (!request_name.starts_with(facility_prefix)) return std::nullopt;

    const std::string_view rest = request_name.substr(facility_prefix.size());
    const auto bar = rest.find('|');
    // A name with no bar, such as "plugin:fs", is not a facility call. "plugin:fs|read_text_file"
    // gives {"fs", "read_text_file"}, and an empty text after the bar is kept as the operation.
    if (bar == std::string_view::npos) return std::nullopt;
    const std::string_view facility = rest.substr(0, bar);
    if (std::find(host_facilities.begin(), host_facilities.end(), facility) == host_facilities.end())
        return std::nullopt;
    return FacilityKey{std::string(facility), std::string(rest.substr(bar + 1))};
}

}  // namespace studara::bridge
