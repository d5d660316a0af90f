#include "bridge/bridge_message.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

TEST(BridgeMessage, CarriesNameAndArgumentsObject)
{
    const auto message = parse_bridge_message(R"({"id": 3, "name": "open_folder", "args": {"path": "/q"}})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->name, "open_folder");
    EXPECT_EQ(message->arguments, (nlohmann::json{{"path", "/q"}}));

    const auto without_arguments = parse_bridge_message(R"({"name": "get_system_fonts"})");
    ASSERT_TRUE(without_arguments);
    EXPECT_EQ(without_arguments->arguments, nlohmann::json::object());
}

TEST(BridgeMessage, AnythingElseIsNoMessage)
{
    for (const char* text : {"", "not json", "[]", R"({"args": {}})", R"({"name": 5})", "\"open_folder\""})
        EXPECT_FALSE(parse_bridge_message(text)) << text;
}

TEST(BridgeMessage, RepliesCarryTheValueOrTheErrorTextUnchanged)
{
    EXPECT_EQ(nlohmann::json::parse(encode_reply(nlohmann::json{{"a", 1}})),
              (nlohmann::json{{"ok", true}, {"value", {{"a", 1}}}}));
    EXPECT_EQ(nlohmann::json::parse(encode_reply(nlohmann::json(nullptr))),
              (nlohmann::json{{"ok", true}, {"value", nullptr}}));
    EXPECT_EQ(nlohmann::json::parse(encode_reply(CommandError{"Command x not found"})),
              (nlohmann::json{{"ok", false}, {"error", "Command x not found"}}));
    // A file name that is not UTF-8 still gives a reply.
    const auto reply = nlohmann::json::parse(encode_reply(nlohmann::json("caf\xE9.json")));
    EXPECT_EQ(reply["value"], "caf\xEF\xBF\xBD.json");
}

}  // namespace
}  // namespace studara::bridge
