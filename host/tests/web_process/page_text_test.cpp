/*
 * Tests how page strings are written out and measured. written() evaluates an expression in a
 * fresh JavaScriptCore context, appends the resulting string through append_page_text into a
 * sealed text writer, seals it, maps the file and returns its bytes. The tests cover whole
 * conversions, texts with a lone surrogate that must never come out as valid UTF-8, and
 * page_string_length counting characters outside the Basic Multilingual Plane as two.
 */
#include "web_process/page_text.hpp"

#include "common/gobject_ptr.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace studara::web_process {
namespace {

using namespace std::string_literals;

// What append_page_text writes for the string that `expression` gives.
std::string written(const char* expression) {
    const common::GObjectPtr<JSCContext> context(jsc_context_new());
    const common::GObjectPtr<JSCValue> text(jsc_context_evaluate(context.get(), expression, -1));
    auto part = common::SealedTextWriter::open();
    EXPECT_TRUE(part && append_page_text(*part, text.get()));
    // Sealing consumes the writer; the sealed file is mapped to read back exactly what was
    // written.
    auto file = std::move(*part).seal();
    const auto mapped = common::MappedText::open(file->get());
    return std::string(mapped->text());
}

TEST(PageText, AStringThatConvertsWholeIsWrittenAsItsUtf8) {
    EXPECT_EQ(written("''"), "");
    // The s suffix makes a std::string that keeps the embedded NUL; a plain literal would end the
    // comparison at it.
    EXPECT_EQ(written("'a\\u0000b ação 😀'"), "a\0b ação 😀"s);
    EXPECT_EQ(written("'\\uD83D\\uDE00'.repeat(3)"), "😀😀😀");
}

TEST(PageText, ALoneSurrogateAnywhereLeavesTextThatIsNeverUtf8) {
    // JavaScriptCore stops at the surrogate: the rest must never pass for the whole text.
    for (const char* expression : {"'x'.repeat(70000) + '\\uD800' + 'y'.repeat(10)", "'\\uDC00abc'", "'ab\\uD800'",
                                   "'a'.repeat(100) + '\\uDC00' + 'b'.repeat(2 ** 20)", "'\\uDE00\\uD83D'"}) {
        const auto bytes = written(expression);
        EXPECT_FALSE(text::is_valid_utf8(bytes)) << expression;
        // The bound keeps the output near the text ahead of the surrogate. The first expression
        // has 70000 characters before it, and the fourth has 2^20 after it, so the tail is not
        // written in full.
        EXPECT_LT(bytes.size(), std::size_t{70002}) << expression;
    }
}

TEST(PageText, TheLengthOfUtf8AsAPageStringCountsPairsTwice) {
    EXPECT_EQ(page_string_length(""), 0u);
    EXPECT_EQ(page_string_length("abc"), 3u);
    EXPECT_EQ(page_string_length("ação"), 4u);
    // '€' is one UTF-16 unit and '😀' a surrogate pair, 1 + 2 = 3; 'ação' is six bytes but four
    // units.
    EXPECT_EQ(page_string_length("€😀"), 3u);
}

}  // namespace
}  // namespace studara::web_process
