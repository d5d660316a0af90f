// The key store's line of calls without a keyring: each request that goes out waits
// for the test to finish it, as libsecret would when the keyring answers.
#include "platform/keyring_call_line.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace studara::platform {
namespace {

using namespace std::chrono_literals;
using Call = std::shared_ptr<KeyringCall<SecretOutcome>>;
using Names = std::vector<std::string>;

class KeyringCallLineTest : public ::testing::Test {
protected:
    // A store named `name`: its request is only noted, and kept to be finished by the test.
    void join(const std::string& name, std::chrono::milliseconds bound) {
        line_->join<SecretOutcome>(
            [this, name](SecretOutcome failure) {
                answers_.push_back(name + ": " + (failure ? failure->message : "ok"));
            },
            bound, true,
            [this, name](const Call& call) {
                sent_.push_back(name);
                requests_[name] = call;
            });
    }

    // Runs this thread's main context until the call named `name` is answered, or for 5 s.
    bool answered(const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        const auto in = [&] {
            for (const auto& answer : answers_)
                if (answer.rfind(name + ": ", 0) == 0) return true;
            return false;
        };
        while (!in() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
        return in();
    }

    std::shared_ptr<KeyringCallLine> line_ = std::make_shared<KeyringCallLine>();
    Names sent_;
    Names answers_;
    std::map<std::string, Call> requests_;
};

// A keyring whose prompt never completes keeps the request for ever: once its bound has
// passed, the next call goes out, and when libsecret lets the request go after all, it
// answers nothing and lets no further call out while another is in flight.
TEST_F(KeyringCallLineTest, ACallGivenUpOnFreesTheLineAndItsLateOutcomeChangesNothing) {
    join("stuck", 50ms);
    join("next", 30s);
    join("last", 30s);
    ASSERT_TRUE(answered("stuck"));
    EXPECT_EQ(answers_, Names{"stuck: " + std::string(key_store_pending_change_text)});
    EXPECT_EQ(sent_, (Names{"stuck", "next"}));
    EXPECT_TRUE(g_cancellable_is_cancelled(requests_.at("stuck")->cancellable()));

    requests_.at("stuck")->finish(std::nullopt);
    EXPECT_EQ(answers_.size(), 1u);
    EXPECT_EQ(sent_, (Names{"stuck", "next"}));

    requests_.at("next")->finish(std::nullopt);
    EXPECT_EQ(sent_, (Names{"stuck", "next", "last"}));
    // The store may go first; the calls in flight keep what they need.
    line_.reset();
    requests_.at("last")->finish(SecretFailure{"locked"});
    EXPECT_EQ(answers_, (Names{"stuck: " + std::string(key_store_pending_change_text), "next: ok", "last: locked"}));
}

}  // namespace
}  // namespace studara::platform
