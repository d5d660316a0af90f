#include "bridge/bridge_message.hpp"

namespace studara::bridge {

std::optional<BridgeMessage> parse_bridge_message(std::string_view text)
{
    const auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object())
        return std::nullopt;
    const auto name = message.find("name");
    if (name == message.end() || !name->is_string())
        return std::nullopt;
    const auto arguments = message.find("args");
    const bool given = arguments != message.end() && !arguments->is_null();
    return BridgeMessage{name->get<std::string>(),
                         given ? *arguments : nlohmann::json::object()};
}

std::string encode_reply(const CommandResult& result)
{
    nlohmann::json reply;
    if (const auto* error = std::get_if<CommandError>(&result))
        reply = {{"ok", false}, {"error", error->message}};
    else
        reply = {{"ok", true}, {"value", std::get<nlohmann::json>(result)}};
    // Texts from the disk need not be valid UTF-8; they reach the page with
    // replacement characters instead of failing the reply.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace studara::bridge
