/*
 * Checks the Responder contract with a recording sink. Copies share one settlement, so only the
 * first resolve or reject made through any copy is recorded. A responder destroyed without an
 * answer records a rejection, so the page's promise does not stay pending.
 */
#include "tests/bridge/recorded_answers.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

using testing::RecordedAnswers;

TEST(Responder, SettlesOnlyOnceWhateverCopyAnswers) {
    auto answers = std::make_shared<RecordedAnswers>();
    const Responder first = testing::recording_responder(answers);
    const Responder copy = first;
    copy.resolve(42);
    first.reject("late");
    copy.resolve(7);

    const auto all = answers->all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(std::get<nlohmann::json>(all[0]), 42);
}

TEST(Responder, RejectsAPromiseThatNobodyAnswered) {
    auto answers = std::make_shared<RecordedAnswers>();
    { const Responder forgotten = testing::recording_responder(answers); }

    const auto all = answers->all();
    // Going out of scope at the end of the block must be enough to produce exactly one answer.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(testing::rejection_of(all[0]).has_value());
}

}  // namespace
}  // namespace studara::bridge
