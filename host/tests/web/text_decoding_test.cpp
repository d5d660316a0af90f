/*
 * Tests the web layer's character-encoding helpers. encoding_for_label maps a label to a canonical
 * encoding name, or to nothing. charset_of_content_type reads the charset parameter of a
 * well-formed media type. decode_text turns bytes in a named encoding into UTF-8. Each case
 * compares the whole result.
 */
#include "web/text_decoding.hpp"

#include "web/encoding_labels.hpp"
#include "web/media_type_charset.hpp"

#include <gtest/gtest.h>

namespace studara::web {
namespace {

// Labels are trimmed of ASCII whitespace and matched case-insensitively. Several labels fold into
// one encoding, for example latin1, ISO-8859-1 and us-ascii all give windows-1252. A label outside
// the table, including a near-miss such as latin-1 or one with non-ASCII bytes inside, gives
// nothing.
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

// Parameter names match case-insensitively, quotes are removed, and the first charset wins. Any
// malformed part of the value gives nothing rather than a partial answer: a missing subtype, an
// empty value, trailing text, an unclosed quote, a control byte, or a non-ASCII byte in another
// parameter.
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

// A byte-order mark takes precedence over the encoding passed in and is dropped from the text.
// Invalid or cut-off input becomes replacement characters instead of failing. The replacement
// encoding turns any non-empty input into a single U+FFFD, and empty input into empty text.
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

}  // namespace
}  // namespace studara::web
