/*
 * Checks the bridge between page and program. parse_bridge_message reads JSON into a BridgeMessage
 * holding the name, an argument object and an upload flag, or into a CommandError with a fixed
 * text. attach_bare_texts adds separately given texts under the names listed in "bare".
 * encode_reply and reply_for_page turn a command result into reply text. Parsing must agree with
 * nlohmann::json, and nesting deeper than max_message_nesting is refused before parsing.
 */
#include "bridge/bridge_message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace studara::bridge {
namespace {

TEST(BridgeMessage, CarriesNameAndArgumentsObject) {
    // The id field is accepted and left alone, and args arrives as the argument object.
    const auto reading = parse_bridge_message(R"({"id": 3, "name": "open_folder", "args": {"path": "/q"}})");
    const auto* message = std::get_if<BridgeMessage>(&reading);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->name, "open_folder");
    EXPECT_EQ(message->arguments, (nlohmann::json{{"path", "/q"}}));

    const auto bare = parse_bridge_message(R"({"name": "get_system_fonts"})");
    const auto* without_arguments = std::get_if<BridgeMessage>(&bare);
    ASSERT_TRUE(without_arguments);
    // A message without args gets an empty object, not null.
    EXPECT_EQ(without_arguments->arguments, nlohmann::json::object());
}

// Whatever reads the message, it reads it as the JSON library does.
TEST(BridgeMessage, ReadsEveryMessageAsTheJsonLibraryDoes) {
    const std::string long_text(200000, 'a');
    // Escapes and surrogate pairs, a 200000-character string next to numbers of every kind,
    // duplicate keys, and an integer too large for 64 bits. The expected values are whatever
    // nlohmann::json::parse gives.
    const std::string texts[] = {
        R"({"name": "plugin:fs|write_text_file", "args": {"path": "/q/c\u00f3pia.json", "data": "Quest\u00e3o \"a\"\n\\ \ud83d\udcda Ã§"}})",
        R"({"id": 7, "name": "n", "args": {"data": ")" + long_text +
            R"(", "n": [1, -2, 3.5, 1e300, true, false, null, {}]}})",
        R"({"name": "first", "name": "last", "args": {"x": 1, "x": 2}})",
        R"({"name": "n", "args": {"big": 123456789012345678901234567890}})",
    };
    for (const auto& text : texts) {
        const auto expected = nlohmann::json::parse(text);
        const auto parsed = parse_bridge_message(text);
        const auto* message = std::get_if<BridgeMessage>(&parsed);
        ASSERT_TRUE(message) << text.substr(0, 80);
        EXPECT_EQ(message->name, expected["name"]);
        EXPECT_EQ(message->arguments, expected["args"]) << text.substr(0, 80);
    }
    // What the JSON library refuses stays refused.
    for (const char* text : {R"({"name": "n", "args": {"x": "\ud800"}})", "{\"name\": \"caf\xE9\"}",
                             R"({"name": "n",})", R"({"name": "n"} x)"})
        EXPECT_TRUE(std::holds_alternative<commands::CommandError>(parse_bridge_message(text))) << text;
}

TEST(BridgeMessage, AnAskForAnUploadTicketNamesNoCommand) {
    // An upload request needs no name. Only a true boolean sets asks_upload, so "upload": 1 leaves
    // it false.
    const auto asking = parse_bridge_message(R"({"id": 4, "upload": true})");
    const auto* message = std::get_if<BridgeMessage>(&asking);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->asks_upload);
    EXPECT_FALSE(std::get<BridgeMessage>(parse_bridge_message(R"({"name": "x", "upload": 1})")).asks_upload);
}

TEST(BridgeMessage, AnythingElseIsNoMessage) {
    // Empty or non-JSON text, a value that is not an object, and a missing or non-string name all
    // give the same error text.
    for (const char* text : {"", "not json", "[]", R"({"args": {}})", R"({"name": 5})", "\"open_folder\""})
        EXPECT_EQ(std::get<commands::CommandError>(parse_bridge_message(text)).message,
                  "Pedido ao aplicativo em formato inválido.")
            << text;
}

TEST(BridgeMessage, DeepNestingIsRefusedBeforeParsing) {
    // The outer object and args add two levels to the brackets, so max_message_nesting - 2
    // brackets reach exactly the limit and pass, and one more is refused.
    const auto nested = [](int depth) {
        return R"({"name": "open_folder", "args": {"path": "/q", "x": )" + std::string(depth, '[') +
               std::string(depth, ']') + "}}";
    };
    EXPECT_TRUE(std::holds_alternative<BridgeMessage>(parse_bridge_message(nested(max_message_nesting - 2))));
    // A depth of 100000 is refused by counting alone, without recursing into the parser.
    for (int depth : {max_message_nesting - 1, 100000})
        EXPECT_EQ(std::get<commands::CommandError>(parse_bridge_message(nested(depth))).message,
                  "Pedido ao aplicativo recusado: aninhado em mais de 64 níveis.");
}

TEST(BridgeMessage, RepliesCarryTheValueOrTheErrorTextUnchanged) {
    // A reply is an object with ok and either value or error, and the error text is copied
    // unchanged.
    EXPECT_EQ(nlohmann::json::parse(encode_reply(nlohmann::json{{"a", 1}})),
              (nlohmann::json{{"ok", true}, {"value", {{"a", 1}}}}));
    EXPECT_EQ(nlohmann::json::parse(encode_reply(nlohmann::json(nullptr))),
              (nlohmann::json{{"ok", true}, {"value", nullptr}}));
    EXPECT_EQ(nlohmann::json::parse(encode_reply(commands::CommandError{"Command x not found"})),
              (nlohmann::json{{"ok", false}, {"error", "Command x not found"}}));
    // A text answer is written as the JSON library writes it.
    for (const std::string& text :
         std::vector<std::string>{"", "Quest\xC3\xA3o \"a\" \\\n\x01 \xF0\x9F\x93\x9A", std::string(100000, 'x')})
        EXPECT_EQ(encode_reply(nlohmann::json(text)), (nlohmann::json{{"ok", true}, {"value", text}}).dump());
    // A file name that is not UTF-8 still gives a reply.
    const auto reply = nlohmann::json::parse(encode_reply(nlohmann::json("caf\xE9.json")));
    // A byte that is not UTF-8 becomes the replacement character instead of making the reply fail.
    EXPECT_EQ(reply["value"], "caf\xEF\xBF\xBD.json");
}

TEST(BridgeMessage, BareTextsJoinTheArgumentsUnderTheNamesTheMessageGivesThem) {
    const auto request = [](std::string_view text) { return std::get<BridgeMessage>(parse_bridge_message(text)); };
    // "bare" names data and b. The first text replaces data's "old", and the second adds b as an
    // empty string.
    auto message =
        request(R"({"name":"plugin:fs|write_text_file","args":{"path":"/a","data":"old"},"bare":["data","b"]})");
    const std::string_view texts[] = {"Quest\xC3\xA3o \"\\\n", ""};
    // An empty result means the texts were attached.
    EXPECT_FALSE(attach_bare_texts(message, texts));
    EXPECT_EQ(message.arguments, (nlohmann::json{{"path", "/a"}, {"data", "Quest\xC3\xA3o \"\\\n"}, {"b", ""}}));

    const std::string_view one[] = {"x"};
    const std::string_view not_utf8[] = {"\xFF"};
    const struct {
        std::string_view message;
        std::span<const std::string_view> texts;
    } refused[] = {
        {R"({"name":"n","args":{},"bare":["a","b"]})", one},  // a text missing
        {R"({"name":"n","args":{}})", one},                   // a text no name asks for
        {R"({"name":"n","args":{},"bare":["a","a"]})", texts},
        {R"({"name":"n","args":{},"bare":["a"]})", not_utf8},
    };
    for (const auto& [text, given] : refused) {
        auto refusing = request(text);
        EXPECT_EQ(attach_bare_texts(refusing, given)->message, "Pedido ao aplicativo em formato inválido.") << text;
    }
    // A "bare" that is not an array of strings, or args that is not an object, is refused already
    // by parse_bridge_message.
    for (const std::string_view text : {R"({"name":"n","args":{},"bare":"a"})", R"({"name":"n","args":{},"bare":[1]})",
                                        R"({"name":"n","args":[],"bare":["a"]})"})
        EXPECT_EQ(std::get<commands::CommandError>(parse_bridge_message(text)).message,
                  "Pedido ao aplicativo em formato inválido.")
            << text;
}

TEST(BridgeMessage, OnlyALargeTextAnswerReachesThePageBare) {
    // A prefix plus large_message_bytes of 'x' gives a text longer than the threshold.
    const std::string large = "Quest\xC3\xA3o \"a\"\n" + std::string(large_message_bytes, 'x');
    const struct {
        commands::CommandResult result;
        bool bare;
    } cases[] = {
        {nlohmann::json(large), true},
        {nlohmann::json("pequeno"), false},
        {nlohmann::json(std::string(large_message_bytes, 'x')), false},
        {nlohmann::json(large + "\xFF"), false},  // not UTF-8: written as JSON, with a replacement character
        {nlohmann::json::array({large}), false},
        {commands::JsonText{'"' + large + '"'}, false},
        {commands::CommandError{large}, false},
    };
    for (const auto& [result, bare] : cases) {
        const auto expected = encode_reply(result);
        const auto reply = reply_for_page(result);
        EXPECT_EQ(reply.bare, bare) << expected.substr(0, 40);
        // A bare reply carries the raw string without quotes or escapes; any other reply equals
        // encode_reply's text.
        EXPECT_EQ(reply.text, bare ? std::get<nlohmann::json>(result).get<std::string>() : expected);
    }
}

}  // namespace
}  // namespace studara::bridge
