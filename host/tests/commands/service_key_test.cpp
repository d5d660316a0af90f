// Runs only under with_private_keyring, against a keyring of its own.
#include "commands/delete_service_key.hpp"
#include "commands/read_service_key.hpp"
#include "commands/store_service_key.hpp"
#include "platform/secret_store.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace studara::commands {
namespace {

using namespace std::chrono_literals;

// Runs this thread's main context until `answered` holds or ten seconds have passed: a
// locked keyring would otherwise hang the test.
template <typename Answered>
void wait_until(Answered answered) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!answered() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
}

// Runs one key-store call and waits for its answer.
template <typename Call>
CommandResult answer_of(Call call) {
    std::optional<CommandResult> answer;
    call([&](CommandResult result) { answer = std::move(result); });
    wait_until([&] { return answer.has_value(); });
    if (!answer) return CommandError{"no answer within ten seconds"};
    return std::move(*answer);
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

std::string described(const std::optional<platform::SecretOutcome>& outcome) {
    if (!outcome) return "no answer";
    return *outcome ? "failed: " + (*outcome)->message : "done";
}

// The private keyring stopped, as a keyring that hangs, until it is resumed.
class StoppedKeyring {
public:
    StoppedKeyring() {
        const char* pid = std::getenv("STUDARA_TEST_KEYRING_PID");
        pid_ = pid ? std::atoi(pid) : 0;
        EXPECT_GT(pid_, 0) << "with_private_keyring names the keyring's process";
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    StoppedKeyring(const StoppedKeyring&) = delete;
    StoppedKeyring& operator=(const StoppedKeyring&) = delete;
    ~StoppedKeyring() { resume(); }

    void resume() {
        if (pid_ > 0) kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

class ServiceKey : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(described(remove()), "null"); }
    void TearDown() override { remove(); }

    CommandResult store(std::string key) {
        return answer_of([&](CommandCallback done) { store_service_key(keys_, std::move(key), std::move(done)); });
    }
    CommandResult read() {
        return answer_of([&](CommandCallback done) { read_service_key(keys_, std::move(done)); });
    }
    CommandResult remove() {
        return answer_of([&](CommandCallback done) { delete_service_key(keys_, std::move(done)); });
    }

    platform::SecretStore keys_;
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

// A delete and a store made at once, as a field emptied and a key pasted: the store wins.
TEST_F(ServiceKey, CallsMadeTogetherTakeEffectInTheOrderMade) {
    ASSERT_EQ(described(store("gsk_before")), "null");
    std::optional<CommandResult> removed, stored;
    delete_service_key(keys_, [&](CommandResult result) { removed = std::move(result); });
    store_service_key(keys_, "gsk_after", [&](CommandResult result) { stored = std::move(result); });
    wait_until([&] { return removed && stored; });
    ASSERT_TRUE(removed && stored);
    EXPECT_EQ(described(*removed), "null");
    EXPECT_EQ(described(*stored), "null");
    const auto result = read();
    EXPECT_TRUE(answered(result, "gsk_after")) << described(result);
}

// The keyring still carries out a store it received before it hung, so giving up on it
// says that the change may still take effect, and the next read, sent after it, sees it.
// A store still waiting for its turn at its bound is never sent.
TEST_F(ServiceKey, AStoreGivenUpOnMayStillTakeEffectAndTheNextReadSeesIt) {
    ASSERT_EQ(described(store("gsk_before")), "null");
    StoppedKeyring stopped;
    std::optional<platform::SecretOutcome> sent, waiting;
    keys_.store(
        "gsk_sent", [&](platform::SecretOutcome outcome) { sent = std::move(outcome); }, 300ms);
    keys_.store(
        "gsk_waiting", [&](platform::SecretOutcome outcome) { waiting = std::move(outcome); }, 100ms);
    std::optional<platform::SecretLookup> early;
    keys_.lookup([&](platform::SecretLookup lookup) { early = std::move(lookup); }, 600ms);
    wait_until([&] { return sent && waiting && early; });
    EXPECT_EQ(described(sent), std::string("failed: ") + platform::key_store_pending_change_text);
    EXPECT_EQ(described(waiting), std::string("failed: ") + platform::key_store_timeout_text);
    ASSERT_TRUE(early);
    auto* failure = std::get_if<platform::SecretFailure>(&*early);
    EXPECT_TRUE(failure && failure->message == platform::key_store_timeout_text);

    stopped.resume();
    const auto result = read();
    EXPECT_TRUE(answered(result, "gsk_sent")) << described(result);
}

}  // namespace
}  // namespace studara::commands
