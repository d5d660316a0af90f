/*
 * Reads the charset parameter of a Content-Type value with a small cursor over the text. The value
 * must be tabs and printable ASCII. It must have the form type/subtype, followed by any number of
 * ;name=value parameters whose values are tokens or quoted strings. Any break in that syntax gives
 * nothing; otherwise the result is the first charset value, or nothing when there is none.
 */
#include "web/media_type_charset.hpp"

#include <algorithm>
#include <cstring>

namespace studara::web {
namespace {

bool is_token_char(char c) {
    // The '\0' test is needed because strchr also finds the terminating NUL of its set.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

class MediaTypeReader {
public:
    explicit MediaTypeReader(std::string_view text) : text_{text} {}

    bool at_end() const { return at_ >= text_.size(); }
    void skip_spaces() {
        while (!at_end() && is_space(text_[at_])) ++at_;
    }
    bool take(char c) {
        if (at_end() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    std::string_view token() {
        const auto start = at_;
        while (!at_end() && is_token_char(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }
    std::optional<std::string> quoted_string() {
        std::string value;
        while (!at_end()) {
            // Reading starts after the opening quote; a backslash keeps the next character
            // literally, so "a\"b" gives a"b.
            const char c = text_[at_++];
            if (c == '"') return value;
            if (c == '\\') {
                if (at_end()) return std::nullopt;
                value += text_[at_++];
            } else {
                value += c;
            }
        }
        // A string with no closing quote makes the whole value invalid.
        return std::nullopt;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string> charset_of_content_type(std::string_view header_value) {
    // Anything outside tab and 0x20 to 0x7E rejects the whole value.
    if (!std::all_of(header_value.begin(), header_value.end(),
                     [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); }))
        return std::nullopt;
    MediaTypeReader reader{header_value};
    reader.skip_spaces();
    // "text/html; charset=utf-8" passes here with both tokens read, then the loop reads the
    // parameter.
    if (reader.token().empty() || !reader.take('/') || reader.token().empty()) return std::nullopt;
    std::optional<std::string> charset;
    for (;;) {
        reader.skip_spaces();
        if (reader.at_end()) return charset;
        if (!reader.take(';')) return std::nullopt;
        reader.skip_spaces();
        // A trailing semicolon, as in "text/html;", is accepted.
        if (reader.at_end()) return charset;
        const auto name = reader.token();
        if (name.empty() || !reader.take('=')) return std::nullopt;
        std::optional<std::string> value;
        if (reader.take('"')) {
            value = reader.quoted_string();
        } else if (const auto token = reader.token(); !token.empty()) {
            value = std::string{token};
        }
        // An empty unquoted value, as in "charset=", rejects the whole header.
        if (!value) return std::nullopt;
        // Parameter names are matched without case; the value is returned as written, unquoted.
        if (!charset && equals_ignoring_case(name, "charset")) charset = std::move(value);
    }
}

}  // namespace studara::web
