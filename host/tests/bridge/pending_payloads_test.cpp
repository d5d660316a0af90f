/*
 * Exercises PendingPayloads, which keeps answers and upload tickets under generated names until
 * they are taken, expire or are all forgotten. keep stores a payload with the time given and
 * returns its name. take looks a name up at a given time and removes it. forget_expired drops what
 * has outlived lifetime and reports when the next one will expire. Every call is given the time,
 * so the tests step from a fixed point instead of waiting.
 */
#include "bridge/pending_payloads.hpp"

#include <gtest/gtest.h>

#include <set>

namespace studara::bridge {
namespace {

using Clock = PendingPayloads::Clock;
using Kind = PendingPayloads::Kind;

// A default time_point is the clock's epoch; only the offsets added to it matter.
const Clock::time_point start{};

TEST(PendingPayloads, AnswersANameOnceThenForgetsIt) {
    PendingPayloads pending;
    const std::string name = pending.keep({Kind::answer, {"[1,2,3]"}}, start);

    const auto first = pending.take(name, start + std::chrono::seconds(1));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, Kind::answer);
    EXPECT_EQ(first->reply.text, "[1,2,3]");
    // A second take of the same name finds nothing, so a payload is handed out at most once and
    // size drops to zero.
    EXPECT_FALSE(pending.take(name, start + std::chrono::seconds(1)).has_value());
    EXPECT_EQ(pending.size(), 0u);
}

TEST(PendingPayloads, NamesAreLongRandomAndNeverRepeated) {
    PendingPayloads pending;
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const std::string name = pending.keep({Kind::upload_ticket, {}}, start);
        // Each name is 32 lowercase hex characters, and 200 keeps must give 200 distinct names.
        EXPECT_EQ(name.size(), 32u);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 200u);
}

TEST(PendingPayloads, UnknownNamesAnswerNothing) {
    PendingPayloads pending;
    const std::string name = pending.keep({Kind::answer, {"x"}}, start);
    // Near misses must not match: an empty name, the name without its first character, and the
    // name with a character added.
    for (const std::string& other : {std::string(), name.substr(1), name + "0", std::string(32, '0')})
        EXPECT_FALSE(pending.take(other, start).has_value()) << other;
    // The real name still works afterwards, so failed lookups did not consume it.
    EXPECT_TRUE(pending.take(name, start).has_value());
}

TEST(PendingPayloads, APayloadWhoseTimeRanOutIsGone) {
    PendingPayloads pending;
    const std::string late = pending.keep({Kind::answer, {"late"}}, start);
    const std::string later = pending.keep({Kind::answer, {"later"}}, start + std::chrono::seconds(10));

    // At exactly start + lifetime the first payload is already gone, so the boundary counts as
    // expired.
    EXPECT_FALSE(pending.take(late, start + PendingPayloads::lifetime).has_value());
    const auto next = pending.forget_expired(start + PendingPayloads::lifetime);
    ASSERT_TRUE(next.has_value());
    // The next expiry is the second payload's keep time plus lifetime: start + 10 s + lifetime.
    EXPECT_EQ(*next, start + std::chrono::seconds(10) + PendingPayloads::lifetime);
    EXPECT_EQ(pending.size(), 1u);

    // At that instant the second payload expires too, leaving nothing to wait for, so no next time
    // is returned.
    EXPECT_FALSE(pending.forget_expired(*next).has_value());
    EXPECT_EQ(pending.size(), 0u);
    EXPECT_FALSE(pending.take(later, *next).has_value());
}

TEST(PendingPayloads, ForgettingAllLeavesNoName) {
    PendingPayloads pending;
    // A 1 MiB answer (1 << 20 bytes) and a ticket must both be dropped by forget_all.
    const std::string answer = pending.keep({Kind::answer, {std::string(1 << 20, 'a')}}, start);
    const std::string ticket = pending.keep({Kind::upload_ticket, {}}, start);
    pending.forget_all();
    EXPECT_EQ(pending.size(), 0u);
    EXPECT_FALSE(pending.take(answer, start).has_value());
    EXPECT_FALSE(pending.take(ticket, start).has_value());
}

}  // namespace
}  // namespace studara::bridge
