#pragma once

#include "commands/command_result.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace studara::bridge {

// What the page sends for one call: the name and the arguments object; or,
// for a call too large for a message, its ask for a ticket to send it up with.
struct BridgeMessage {
    std::string name;
    nlohmann::json arguments;
    bool asks_upload = false;
    // The arguments that come beside the text, bare, in this order.
    std::vector<std::string> bare;
};

// Deepest nesting of arrays and objects that a message may hold; the page's own
// calls stay within a few levels.
inline constexpr int max_message_nesting = 64;

// The page's JSON text {"name": …, "args": …} (or {"upload": true}), or why it is refused: not such a
// text, or nested deeper than `max_message_nesting` (checked before any parsing).
std::variant<BridgeMessage, commands::CommandError> parse_bridge_message(std::string_view text);

// Puts the texts sent up beside a message into its arguments, each under the name that
// the message's "bare" gives it in turn; refused when names and texts do not pair one
// for one, a name comes twice, or a text is not UTF-8.
std::optional<commands::CommandError> attach_bare_texts(BridgeMessage& message,
                                                        std::span<const std::string_view> texts);

// The JSON text the page receives: {"ok": true, "value": …} or {"ok": false, "error": "…"}.
std::string encode_reply(commands::CommandResult result);

// A reply or request longer than this travels outside the message path.
inline constexpr std::size_t large_message_bytes = std::size_t{64} << 10;

// What the page receives for one call: the JSON reply, or for a text answer longer
// than `large_message_bytes` the bare text, which the page takes as it stands,
// spared the escapes of JSON and parsing them.
struct PageReply {
    std::string text;
    bool bare = false;
};
PageReply reply_for_page(commands::CommandResult result);

}  // namespace studara::bridge
