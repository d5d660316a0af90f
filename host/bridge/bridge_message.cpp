#include "bridge/bridge_message.hpp"

#include "text/json_nesting.hpp"
#include "text/json_string.hpp"
#include "text/utf8.hpp"

#include <simdjson.h>

#include <algorithm>
#include <utility>

namespace studara::bridge {

namespace {

constexpr const char* malformed_request = "Pedido ao aplicativo em formato inválido.";

// A value of simdjson's tree as the JSON library holds it; the nesting is bounded before.
nlohmann::json converted(simdjson::dom::element value) {
    switch (value.type()) {
    case simdjson::dom::element_type::OBJECT: {
        auto object = nlohmann::json::object();
        // As the JSON library reads a repeated name: the last value stands.
        for (const auto field : simdjson::dom::object(value)) object[std::string(field.key)] = converted(field.value);
        return object;
    }
    case simdjson::dom::element_type::ARRAY: {
        auto array = nlohmann::json::array();
        for (const auto item : simdjson::dom::array(value)) array.push_back(converted(item));
        return array;
    }
    case simdjson::dom::element_type::STRING: return std::string(std::string_view(value));
    case simdjson::dom::element_type::INT64: return std::int64_t(value);
    case simdjson::dom::element_type::UINT64: return std::uint64_t(value);
    case simdjson::dom::element_type::DOUBLE: return double(value);
    case simdjson::dom::element_type::BOOL: return bool(value);
    case simdjson::dom::element_type::NULL_VALUE: return nullptr;
    }
    return nullptr;
}

// The message as a tree: simdjson reads a large upload many times faster than the JSON
// library, which still decides whatever simdjson refuses (a number past 64 bits, say).
nlohmann::json parsed_message(std::string_view text) {
    simdjson::dom::parser parser;
    if (text.size() > parser.max_capacity()) return nlohmann::json::parse(text, nullptr, false);
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return nlohmann::json::parse(text, nullptr, false);
    return converted(root);
}

}  // namespace

std::variant<BridgeMessage, commands::CommandError> parse_bridge_message(std::string_view text) {
    // Copying and freeing a parsed value recurse: depth is refused before any of it.
    if (text::json_nesting_depth(text) > max_message_nesting)
        return commands::CommandError{"Pedido ao aplicativo recusado: aninhado em mais de " +
                                      std::to_string(max_message_nesting) + " níveis."};
    auto message = parsed_message(text);
    if (!message.is_object()) return commands::CommandError{malformed_request};
    if (const auto upload = message.find("upload"); upload != message.end() && *upload == true)
        return BridgeMessage{{}, nlohmann::json::object(), true, {}};
    const auto name = message.find("name");
    if (name == message.end() || !name->is_string()) return commands::CommandError{malformed_request};
    const auto arguments = message.find("args");
    const bool given = arguments != message.end() && !arguments->is_null();
    BridgeMessage request{
        name->get<std::string>(), given ? std::move(*arguments) : nlohmann::json::object(), false, {}};
    if (const auto bare = message.find("bare"); bare != message.end()) {
        if (!bare->is_array() || !request.arguments.is_object()) return commands::CommandError{malformed_request};
        for (const auto& named : *bare) {
            if (!named.is_string()) return commands::CommandError{malformed_request};
            request.bare.push_back(named.get<std::string>());
        }
    }
    return request;
}

std::optional<commands::CommandError> attach_bare_texts(BridgeMessage& message,
                                                        std::span<const std::string_view> texts) {
    if (texts.size() != message.bare.size()) return commands::CommandError{malformed_request};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto earlier = std::span(message.bare).first(i);
        if (std::ranges::find(earlier, message.bare[i]) != earlier.end() || !text::is_valid_utf8(texts[i]))
            return commands::CommandError{malformed_request};
        message.arguments[message.bare[i]] = std::string(texts[i]);
    }
    return std::nullopt;
}

std::string encode_reply(commands::CommandResult result) {
    constexpr std::string_view head = R"({"ok":true,"value":)";
    // A finished text (a whole folder's answer) is wrapped where it lies, not copied into fresh memory.
    if (auto* finished = std::get_if<commands::JsonText>(&result)) {
        std::string reply = std::move(finished->text);
        reply.insert(0, head);
        return reply += '}';
    }
    // A whole file read as text goes out in bulk rather than character by character.
    const auto* value = std::get_if<nlohmann::json>(&result);
    if (value != nullptr && value->is_string() && text::is_valid_utf8(value->get_ref<const std::string&>())) {
        std::string reply(head);
        text::append_json_string(reply, value->get_ref<const std::string&>());
        return reply += '}';
    }
    nlohmann::json reply;
    if (const auto* error = std::get_if<commands::CommandError>(&result))
        reply = {{"ok", false}, {"error", error->message}};
    else reply = {{"ok", true}, {"value", *value}};
    // Texts from the disk need not be valid UTF-8; they reach the page with
    // replacement characters instead of failing the reply.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PageReply reply_for_page(commands::CommandResult result) {
    auto* value = std::get_if<nlohmann::json>(&result);
    if (value != nullptr && value->is_string() && value->get_ref<const std::string&>().size() > large_message_bytes &&
        text::is_valid_utf8(value->get_ref<const std::string&>()))
        return {std::move(value->get_ref<std::string&>()), true};
    return {encode_reply(std::move(result))};
}

}  // namespace studara::bridge
