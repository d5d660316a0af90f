/*
 * Tests how fetched bytes become text. encoding_for_label maps a charset label to an encoding
 * name, and charset_of_content_type pulls the label out of a Content-Type value. decode_text turns
 * bytes in a named encoding into UTF-8. response_text_answer puts these together and applies a
 * size limit to the decoded result. The utf8 helpers validate text and repair it.
 */
#include "commands/response_text.hpp"

#include "commands/content_type.hpp"
#include "commands/encoding_labels.hpp"
#include "commands/text_decoding.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

namespace studara::commands {
namespace {

// Labels are matched without regard to case, after ASCII white space around them is trimmed. A
// non-ASCII space is not trimmed, so that label is unknown, as are the empty label and labels
// missing from the table.
TEST(EncodingForLabel, FollowsTheLabelTable) {
    const struct {
        const char* label;
        std::optional<std::string_view> encoding;
    } cases[] = {
        {"utf-8", "UTF-8"},
        {" UTF8\t", "UTF-8"},
        {"unicode-1-1-utf-8", "UTF-8"},
        {"latin1", "windows-1252"},
        {"ISO-8859-1", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"tis-620", "windows-874"},
        {"utf-16", "UTF-16LE"},
        {"unicodeFFFE", "UTF-16BE"},
        {"gb2312", "GBK"},
        {"sjis", "Shift_JIS"},
        {"iso-2022-kr", "replacement"},
        {"koi8-ru", "KOI8-U"},
        {"x-user-defined", "x-user-defined"},
        {"utf-32", std::nullopt},
        {"latin-1", std::nullopt},
        {"", std::nullopt},
        {"utf\xC2\xA0"
         "8",
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(encoding_for_label(c.label), c.encoding) << c.label;
}

// Parameter names match without regard to case and quotes are removed. The first charset wins. An
// empty value, an unclosed quote, text after the value, a control byte, a type without a subtype,
// or a non-ASCII byte in any parameter all give no charset.
TEST(CharsetOfContentType, ReadsTheParameterOfAValidMediaType) {
    const struct {
        const char* value;
        std::optional<std::string> charset;
    } cases[] = {
        {"text/html; charset=ISO-8859-1", "ISO-8859-1"},
        {"text/html;charset=\"utf-16\"", "utf-16"},
        {"text/html; q=1; CHARSET=koi8-r", "koi8-r"},
        {"text/html; charset=a; charset=b", "a"},
        {"text/html", std::nullopt},
        {"text/html; charset=", std::nullopt},
        {"text; charset=utf-8", std::nullopt},
        {"text/html; charset=utf-8 junk", std::nullopt},
        {"text/html; charset=\"utf-8", std::nullopt},
        {"text/html; charset=utf-8\x01", std::nullopt},
        {"text/html; charset=utf-8; t=\xC3\xA9", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(charset_of_content_type(c.value), c.charset) << c.value;
}

// A byte order mark is removed and wins over the given encoding. Bytes that cannot be decoded
// become replacement output: cut-short sequences, lone UTF-16 halves and an odd final UTF-16 byte.
// The replacement encoding gives one replacement for any non-empty input and nothing for empty
// input.
TEST(DecodeText, DecodesTheStandardsWay) {
    const struct {
        std::string bytes;
        const char* encoding;
        std::string text;
    } cases[] = {
        {"caf\xC3\xA9", "UTF-8", "caf\xC3\xA9"},
        {"\xEF\xBB\xBF"
         "a",
         "windows-1252", "a"},
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         "UTF-8", "a"},
        {std::string("\xFE\xFF\0a", 4), "windows-1252", "a"},
        {"a\xFF"
         "b\xE2\x82",
         "UTF-8",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"\xF0\x9F\x98"
         "a",
         "UTF-8",
         "\xEF\xBF\xBD"
         "a"},
        {"\xED\xA0\x80", "UTF-8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x80\x81\xE9", "windows-1252", "\xE2\x82\xAC\xC2\x81\xC3\xA9"},
        {std::string("a\0\x3D\xD8\x00\xDE", 6), "UTF-16LE", "a\xF0\x9F\x98\x80"},
        {std::string("\x00\xDE"
                     "b\0",
                     4),
         "UTF-16LE",
         "\xEF\xBF\xBD"
         "b"},
        {std::string("\x3D\xD8"
                     "b\0",
                     4),
         "UTF-16LE",
         "\xEF\xBF\xBD"
         "b"},
        {std::string("a\0b", 3), "UTF-16LE", "a\xEF\xBF\xBD"},
        {"\xC1", "ISO-8859-5", "\xD0\xA1"},
        {"\xC1", "KOI8-R", "\xD0\xB0"},
        {"\x82\xA0", "Shift_JIS", "\xE3\x81\x82"},
        {"\x82", "Shift_JIS", "\xEF\xBF\xBD"},
        {"\x80\xFF", "x-user-defined", "\xEF\x9E\x80\xEF\x9F\xBF"},
        {"anything", "replacement", "\xEF\xBF\xBD"},
        {"", "replacement", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_text(c.bytes, c.encoding), c.text) << c.encoding << " " << c.bytes;
}

// An error is shown as "rejected: " plus its message, so one EXPECT_EQ covers both outcomes.
std::string answered_text(const CommandResult& result) {
    if (auto* error = std::get_if<CommandError>(&result)) return "rejected: " + error->message;
    return std::get<nlohmann::json>(result).get<std::string>();
}

// The limit is 512000 bytes of decoded text, not of input. 300000 input bytes are refused because
// each decodes to more than one byte. 1000000 UTF-16 bytes are accepted because they decode to
// 500000.
TEST(ResponseTextAnswer, HoldsTheDecodedTextToTheLimit) {
    EXPECT_EQ(answered_text(response_text_answer(std::string(512000, 'a'), std::nullopt)).size(), 512000u);
    EXPECT_EQ(answered_text(response_text_answer(std::string(512001, 'a'), std::nullopt)),
              "rejected: Response too large");
    EXPECT_EQ(answered_text(response_text_answer(std::string(300000, '\xE9'), "text/html; charset=windows-1252")),
              "rejected: Response too large");
    std::string utf16(1000000, '\0');
    for (std::size_t i = 0; i < utf16.size(); i += 2) utf16[i] = 'x';
    EXPECT_EQ(answered_text(response_text_answer(utf16, "text/html; charset=utf-16")), std::string(500000, 'x'));
}

// The header names iso-8859-1, but the leading mark makes the bytes decode as UTF-16LE.
TEST(ResponseTextAnswer, LetsTheByteOrderMarkOverrideTheHeader) {
    EXPECT_EQ(answered_text(response_text_answer(std::string("\xFF\xFEo\0i\0", 6), "text/html; charset=iso-8859-1")),
              "oi");
}

// A missing, unknown or unparsable charset falls back to UTF-8, and the invalid final byte is
// replaced rather than refused.
TEST(ResponseTextAnswer, FallsBackToUtf8) {
    for (const char* type : {"text/html", "text/html; charset=no-such-thing", "broken", "text/html; charset=\"utf-16"})
        EXPECT_EQ(answered_text(response_text_answer("\xC3\xA9\xFF", type)), "\xC3\xA9\xEF\xBF\xBD") << type;
    EXPECT_EQ(answered_text(response_text_answer("\xC3\xA9", std::nullopt)), "\xC3\xA9");
}

// The bad tails sit after 10000 ASCII bytes, so the check must look at the whole input. The two
// four-byte tails differ by one in their second byte: the first is valid, the second is not.
// utf8_lossy turns each byte of the refused two-byte pair into a replacement of its own.
TEST(Utf8, ChecksAndRepairsText) {
    EXPECT_TRUE(text::is_valid_utf8(std::string(10000, 'a') + "\xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(text::is_valid_utf8(std::string(10000, 'a') + "\xF4\x90\x80\x80"));
    EXPECT_FALSE(text::is_valid_utf8("\xC0\xAF"));
    EXPECT_EQ(text::utf8_lossy("\xC0\xAF"
                               "a"),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "a");
}

}  // namespace
}  // namespace studara::commands
