/*
 * Percent-encodes single bytes against nested character sets and decodes "%XX" escapes back into
 * bytes. in_set first puts every control and non-ASCII byte in every set, then tests each set's
 * extra printable characters, with the wider sets calling the narrower ones; the two public
 * functions share no state.
 */
#include "web/percent_encoding.hpp"

namespace studara::web {
namespace {

bool in_set(unsigned char c, PercentEncodeSet set) {
    if (c < 0x20 || c > 0x7E) return true;
    switch (set) {
    case PercentEncodeSet::c0_control: return false;
    case PercentEncodeSet::fragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case PercentEncodeSet::query: return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case PercentEncodeSet::special_query: return in_set(c, PercentEncodeSet::query) || c == '\'';
    case PercentEncodeSet::path:
        return in_set(c, PercentEncodeSet::query) || c == '?' || c == '`' || c == '{' || c == '}';
    case PercentEncodeSet::userinfo:
        return in_set(c, PercentEncodeSet::path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
               (c >= '[' && c <= '^') || c == '|';
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void append_percent_encoded(std::string& out, unsigned char byte, PercentEncodeSet set) {
    if (!in_set(byte, set)) {
        out += static_cast<char>(byte);
        return;
    }
    constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    // Example: byte 0xE9 becomes "%E9", since the high nibble 14 picks 'E' and the low nibble 9
    // picks '9'.
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands, so "%4" and "%zz" pass
        // through unchanged; i += 2 then skips the two digits consumed.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace studara::web
