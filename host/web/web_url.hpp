#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studara::web {

// An absolute URL parsed by the rules of the WHATWG URL Standard (no base URL).
struct WebUrl {
    enum class HostKind { none, domain, ipv4, ipv6, opaque, empty };

    std::string scheme;  // lower case, without ":"
    std::string username;
    std::string password;
    HostKind host_kind = HostKind::none;
    std::string host;                   // serialized: lower-case ASCII domain, dotted IPv4, "[...]" IPv6
    std::optional<std::uint16_t> port;  // absent when it is the scheme's default
    bool opaque_path = false;
    std::vector<std::string> path_segments;  // percent-encoded
    std::string opaque_path_text;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // The serialized URL, with its fragment.
    std::string href() const;
    // The serialized URL without its fragment: what a request asks for.
    std::string href_without_fragment() const;
};

// Parses `input` as an absolute URL; nothing when it is not one.
std::optional<WebUrl> parse_web_url(std::string_view input);

// Parses `reference` against the web address `base`, as a browser resolves a link or a
// redirect's Location; nothing when it does not parse.
std::optional<WebUrl> resolve_web_url(std::string_view reference, const WebUrl& base);

}  // namespace studara::web
