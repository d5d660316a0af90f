/*
 * Decides which page addresses name a transfer payload and which payload requests may be honoured.
 * A name must be non-empty lower-case hexadecimal.
 */
#include "bridge/transfer_rule.hpp"

#include "bridge/host_origin.hpp"

#include <algorithm>
#include <string>

namespace studara::bridge {

std::optional<std::string_view> payload_name_in(std::string_view address) {
    const std::string prefix = std::string(host_origin) + std::string(payload_path);
    if (!address.starts_with(prefix)) return std::nullopt;
    const std::string_view name = address.substr(prefix.size());
    const bool hexadecimal =
        std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    // An address under the transfer path with a bad name gives an empty name, not nothing, so it
    // is still treated as the transfer's.
    if (name.empty() || !hexadecimal) return std::string_view{};
    return name;
}

bool may_take_payload(const PayloadAsk& ask) {
    // An empty Origin header is accepted, since the header comment says it is sent only for a
    // request from another origin.
    return ask.method == "POST" && ask.marker == "1" && (ask.origin.empty() || ask.origin == host_origin) &&
           is_host_content(ask.referrer) && is_host_content(ask.view_address);
}

}  // namespace studara::bridge
