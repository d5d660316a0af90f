#pragma once

#include <optional>
#include <string_view>

namespace studara::bridge {

// Where on the page's own origin the page fetches a payload by its name.
inline constexpr std::string_view payload_path = "/.bridge/";

// The payload name that an address of the page's scheme asks for; nothing
// when the address is not the transfer's. A name is lower-case hexadecimal.
std::optional<std::string_view> payload_name_in(std::string_view address);

// What a request for a payload says of where it comes from.
struct PayloadAsk {
    std::string_view method;
    std::string_view origin;    // its Origin header: sent for a request from another origin
    std::string_view referrer;  // its Referer header: the asking document's address
    std::string_view marker;    // its header `bridge_marker_header`
    std::string_view view_address;
};

// Set by the page's bridge on every fetch of a payload. A frame of another origin
// cannot send it: not without CORS, and with CORS only after a preflight, which
// the host never grants.
inline constexpr std::string_view bridge_marker_header = "X-Studara-Bridge";

// Only the host's page, still shown in the view, may take a payload: with a
// POST that carries the marker, from a document of the page's own origin,
// and no other origin named. A frame of any other origin, or a document that
// has replaced the page, gets nothing.
bool may_take_payload(const PayloadAsk& ask);

}  // namespace studara::bridge
