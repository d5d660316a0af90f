#include "text/utf8.hpp"

#include <gtest/gtest.h>

namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8Lossy, KeepsValidTextAndReplacesEachMaximalInvalidSubpart) {
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"simulado", "simulado"},
        {"quest\xC3\xA3o", "quest\xC3\xA3o"},
        {"\xF0\x9F\x93\x9A", "\xF0\x9F\x93\x9A"},  // four-byte sequence
        {"a\xFF"
         "b",
         "a" + fffd + "b"},  // byte never used in UTF-8
        {"\xC3", fffd},      // sequence cut at the end
        {"\xE2\x82", fffd},  // one replacement for the whole cut sequence
        {"\xE2\x82"
         "A",
         fffd + "A"},
        {"\xC0\xAF", fffd + fffd},                        // overlong form
        {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\x80\x80", fffd + fffd},                        // stray continuation bytes
    };
    for (const auto& c : cases) EXPECT_EQ(studara::text::utf8_lossy(c.input), c.expected);
}

TEST(Utf8, ChecksAndRepairsText) {
    EXPECT_TRUE(studara::text::is_valid_utf8(std::string(10000, 'a') + "\xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(studara::text::is_valid_utf8(std::string(10000, 'a') + "\xF4\x90\x80\x80"));
    EXPECT_FALSE(studara::text::is_valid_utf8("\xC0\xAF"));
    EXPECT_EQ(studara::text::utf8_lossy("\xC0\xAF"
                                        "a"),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "a");
}

}  // namespace
