#include "commands/url_policy.hpp"

#include <algorithm>

namespace studara::commands {
namespace {

bool is_allowed_host(std::string_view host) {
    return std::any_of(ALLOWED_HOSTS.begin(), ALLOWED_HOSTS.end(), [&](std::string_view allowed) {
        return host == allowed || (host.size() > allowed.size() && host.ends_with(allowed) &&
                                   host[host.size() - allowed.size() - 1] == '.');
    });
}

}  // namespace

std::optional<std::string> fetch_rule_rejection(const WebUrl& url) {
    if (url.scheme != "http" && url.scheme != "https") return "Only http/https URLs are allowed";
    // An address given as an IP number is a host of its own, never an allowed name.
    const bool named = url.host_kind == WebUrl::HostKind::domain;
    if (!named || !is_allowed_host(url.host)) return "Domain '" + url.host + "' is not in the allowed list";
    return std::nullopt;
}

}  // namespace studara::commands
