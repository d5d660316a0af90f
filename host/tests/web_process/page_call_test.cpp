/*
 * Tests how a pending page call settles. The fixture builds a JavaScriptCore context with a global
 * `settled` array, and makes resolve and reject functions from JavaScript source that push onto
 * it. It then reads the array back joined with ' | '. One test resolves normally; the other hands
 * over pieces whose sum cannot be built, and expects the reject function to be the one recorded.
 */
#include "web_process/page_call.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace studara::web_process {
namespace {

class PageCallTest : public ::testing::Test {
protected:
    // The promise's functions record what they were called with in `settled`.
    PendingCall call(const char* resolve_source) {
        const common::GObjectPtr<JSCValue> resolve(evaluate(resolve_source));
        const common::GObjectPtr<JSCValue> reject(evaluate("(message) => { settled.push('rejected: ' + message); }"));
        return pending_call(resolve.get(), reject.get());
    }

    // Returns a new reference that the caller owns, which is why each caller wraps the result in a
    // GObjectPtr.
    JSCValue* evaluate(const char* source) { return jsc_context_evaluate(context.get(), source, -1); }

    std::string settled() {
        const common::GObjectPtr<JSCValue> all(evaluate("settled.join(' | ')"));
        // jsc_value_to_string returns a newly allocated string, which g_free releases once it has
        // been copied into the result.
        const std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(all.get()), &g_free);
        return text.get();
    }

    common::GObjectPtr<JSCContext> context{jsc_context_new()};
    // Declared after `context`, so it is initialized after it and the evaluation has a context to
    // run in. The global array must exist before any resolve or reject function pushes onto it.
    const common::GObjectPtr<JSCValue> list{evaluate("globalThis.settled = []")};
};

TEST_F(PageCallTest, AResolveThatReturnsSettlesTheCallOnce) {
    const common::GObjectPtr<JSCValue> pieces(evaluate("['a', 'b']"));
    // The flag reaches the resolve function as its second argument, so "ab true" shows the pieces
    // joined, a space, then the flag.
    resolve(call("(pieces, bare) => { settled.push(pieces.join('') + ' ' + bare); }"), pieces.get(), true);
    EXPECT_EQ(settled(), "ab true");
}

TEST_F(PageCallTest, AResolveThatThrowsRejectsTheCall) {
    // As pieces joined past the page's longest string throw.
    const common::GObjectPtr<JSCValue> pieces(evaluate("Array(1100).fill('x'.repeat(2 ** 21))"));
    // Each piece holds 2^21 = 2,097,152 characters, so 1100 of them would sum to about 2.3
    // billion. The throw comes from inside the resolve function while it adds them up.
    resolve(call("(pieces) => { settled.push(pieces.reduce((whole, part) => whole + part, '').length); }"),
            pieces.get(), true);
    EXPECT_EQ(settled(), std::string("rejected: ") + unreadable_answer);
}

}  // namespace
}  // namespace studara::web_process
