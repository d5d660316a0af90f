#pragma once

#include <optional>
#include <string_view>

namespace studara::bridge {

// Where on the page's own origin the page fetches a payload by its name.
inline constexpr std::string_view payload_path = "/.bridge/";

// The payload name that an address of the page's scheme asks for; nothing
// when the address is not the transfer's. A name is lower-case hexadecimal.
std::optional<std::string_view> payload_name_in(std::string_view address);

// Only the host's page, still shown in the view, may take a payload: with a
// POST (which always carries the asking document's origin) from that origin.
// A frame of any other origin, or a document that has replaced the page, gets
// nothing.
bool may_take_payload(std::string_view method, std::string_view request_origin, std::string_view view_address);

}  // namespace studara::bridge
