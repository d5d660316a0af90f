#include "bridge/navigation_rule.hpp"

#include "bridge/link_rule.hpp"
#include "common/host_origin.hpp"

namespace studara::bridge {

namespace {

// Documents made by the page itself: blank frames, and the data and blob
// addresses of its downloads. None of them is host content to the bridge.
bool is_local_document(std::string_view uri) {
    constexpr std::string_view blob = "blob:";
    if (uri == "about:blank" || uri == "about:srcdoc" || uri.starts_with("data:")) return true;
    return uri.starts_with(blob) && common::is_host_content(uri.substr(blob.size()));
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, bool followed_link) {
    if (common::is_host_content(uri) || is_local_document(uri)) return NavigationVerdict::load;
    if (followed_link && is_openable_link(uri)) return NavigationVerdict::open_on_desktop;
    return NavigationVerdict::refuse;
}

}  // namespace studara::bridge
