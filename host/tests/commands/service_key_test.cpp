// Runs only under with_private_keyring, against a keyring of its own.
#include "commands/delete_service_key.hpp"
#include "commands/read_service_key.hpp"
#include "commands/store_service_key.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace studara::commands {
namespace {

// Runs one key-store call on this thread's main context and waits, at most ten seconds,
// for its answer: a locked keyring would otherwise hang the test.
template <typename Call>
CommandResult answer_of(Call call) {
    std::optional<CommandResult> answer;
    call([&](CommandResult result) { answer = std::move(result); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
    if (!answer) return CommandError{"no answer within ten seconds"};
    return std::move(*answer);
}

CommandResult store(std::string key) {
    return answer_of([&](CommandCallback done) { store_service_key(std::move(key), std::move(done)); });
}
CommandResult read() {
    return answer_of([](CommandCallback done) { read_service_key(std::move(done)); });
}
CommandResult remove() {
    return answer_of([](CommandCallback done) { delete_service_key(std::move(done)); });
}

// Descriptions never print a key: a failure shows only what kind of answer came back.
std::string described(const CommandResult& result) {
    if (auto* error = std::get_if<CommandError>(&result)) return "rejected: " + error->message;
    const auto& value = std::get<nlohmann::json>(result);
    return value.is_null() ? "null" : value.is_string() ? "a text" : "another value";
}

bool answered(const CommandResult& result, const std::string& text) {
    auto* value = std::get_if<nlohmann::json>(&result);
    return value && value->is_string() && value->get<std::string>() == text;
}

class ServiceKey : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(described(remove()), "null"); }
    void TearDown() override { remove(); }
};

TEST_F(ServiceKey, ReadsNullWhenNothingIsStored) {
    EXPECT_EQ(described(read()), "null");
    EXPECT_EQ(described(remove()), "null");
    EXPECT_EQ(described(read()), "null");
}

TEST_F(ServiceKey, AStoredKeyReplacesTheEarlierOne) {
    EXPECT_EQ(described(store("gsk_first-key")), "null");
    EXPECT_EQ(described(store("gsk_second-key \xC3\xA7")), "null");
    const auto result = read();
    EXPECT_TRUE(answered(result, "gsk_second-key \xC3\xA7")) << described(result);
}

TEST_F(ServiceKey, DeletingRemovesTheKey) {
    ASSERT_EQ(described(store("gsk_to-delete")), "null");
    EXPECT_EQ(described(remove()), "null");
    EXPECT_EQ(described(read()), "null");
}

TEST_F(ServiceKey, RefusesAnEmptyKeyAndKeepsTheStoredOne) {
    ASSERT_EQ(described(store("gsk_kept")), "null");
    EXPECT_EQ(described(store("")), "rejected: Key is empty");
    const auto result = read();
    EXPECT_TRUE(answered(result, "gsk_kept")) << described(result);
}

TEST_F(ServiceKey, KeepsEveryByteOfTheKey) {
    const std::string key("gsk_\0tail", 9);
    ASSERT_EQ(described(store(key)), "null");
    const auto result = read();
    EXPECT_TRUE(answered(result, key)) << described(result);
}

TEST_F(ServiceKey, RefusesStoredBytesThatAreNotText) {
    ASSERT_EQ(described(store("gsk_\xFF\xFE")), "null");
    EXPECT_EQ(described(read()), "rejected: Stored key is not valid text");
}

}  // namespace
}  // namespace studara::commands
