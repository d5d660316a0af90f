#include "bridge/bridge_message.hpp"

#include "text/json_nesting.hpp"

namespace studara::bridge {

std::variant<BridgeMessage, commands::CommandError> parse_bridge_message(std::string_view text) {
    // Copying and freeing a parsed value recurse: depth is refused before any of it.
    if (text::json_nesting_depth(text) > max_message_nesting)
        return commands::CommandError{"Pedido ao aplicativo recusado: aninhado em mais de " +
                                      std::to_string(max_message_nesting) + " níveis."};
    const commands::CommandError malformed{"Pedido ao aplicativo em formato inválido."};
    const auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) return malformed;
    if (const auto upload = message.find("upload"); upload != message.end() && *upload == true)
        return BridgeMessage{{}, nlohmann::json::object(), true};
    const auto name = message.find("name");
    if (name == message.end() || !name->is_string()) return malformed;
    const auto arguments = message.find("args");
    const bool given = arguments != message.end() && !arguments->is_null();
    return BridgeMessage{name->get<std::string>(), given ? *arguments : nlohmann::json::object()};
}

std::string encode_reply(const commands::CommandResult& result) {
    if (const auto* finished = std::get_if<commands::JsonText>(&result)) {
        constexpr std::string_view head = R"({"ok":true,"value":)";
        std::string reply;
        reply.reserve(head.size() + finished->text.size() + 1);
        reply.append(head).append(finished->text) += '}';
        return reply;
    }
    nlohmann::json reply;
    if (const auto* error = std::get_if<commands::CommandError>(&result))
        reply = {{"ok", false}, {"error", error->message}};
    else reply = {{"ok", true}, {"value", std::get<nlohmann::json>(result)}};
    // Texts from the disk need not be valid UTF-8; they reach the page with
    // replacement characters instead of failing the reply.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace studara::bridge
