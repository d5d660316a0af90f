/*
 * Checks to_crlf, which turns each LF and each lone CR into CR LF and leaves an existing CR LF
 * pair as one line end.
 */
#include "assets/line_endings.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LineEndings, EveryLineEndBecomesCrLf) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"", ""},           {"sem quebra", "sem quebra"}, {"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb"}, {"a\r\r\nb", "a\r\n\r\nb"},   {"\n\n", "\r\n\r\n"},     {"a\n\rb", "a\r\n\r\nb"},
    };
    // "\r\r\n" is a lone CR followed by a CR LF, so it gives two line ends; "\n\r" also gives two.
    for (const auto& c : cases) EXPECT_EQ(studara::assets::to_crlf(c.input), c.expected) << c.input;
}

}  // namespace
