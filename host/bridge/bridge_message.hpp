#pragma once

#include "commands/command_result.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace studara::bridge {

// What the page sends for one call: the name and the arguments object.
struct BridgeMessage {
    std::string name;
    nlohmann::json arguments;
};

// The page's JSON text {"name": …, "args": …}; nothing when it is not one.
std::optional<BridgeMessage> parse_bridge_message(std::string_view text);

// The JSON text the page receives: {"ok": true, "value": …} or {"ok": false, "error": "…"}.
std::string encode_reply(const CommandResult& result);

}  // namespace studara::bridge
