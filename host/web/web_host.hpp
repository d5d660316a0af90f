#pragma once
#include "web/web_url.hpp"

#include <optional>
#include <string_view>

namespace studara::web {

struct WebHost {
    WebUrl::HostKind kind;
    std::string serialized;
};

// The URL Standard's host parser: an IPv6 address in brackets, an opaque host for a
// scheme that is not special, otherwise a domain (international names turned into
// their ASCII form) or an IPv4 address. Nothing when the host is invalid.
std::optional<WebHost> parse_web_host(std::string_view input, bool opaque);

}  // namespace studara::web
