/*
 * Converts between byte paths and their Unicode path text. Well-formed UTF-8 sequences are copied,
 * and each other byte becomes NUL plus two upper-case hex digits. path_of_text undoes the escapes,
 * then runs path_text again on the result and rejects any text that does not come out identical.
 */
#include "text/path_text.hpp"

namespace studara::text {
namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

// The length of the well-formed UTF-8 sequence that starts the bytes, or 0.
std::size_t sequence_length(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned lead = at(0);
    std::size_t length = 0;
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    // The caller passes only non-empty bytes, since at(0) is read unchecked.
    if (lead <= 0x7F) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    // The narrowed second-byte ranges exclude overlong forms (after E0, F0), surrogates (after ED)
    // and code points past U+10FFFF (after F4).
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    // A sequence cut short by the end of the path gives 0, so its lead byte is escaped alone and
    // the bytes after it are examined again.
    if (bytes.size() < length || at(1) < lower || at(1) > upper) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return length;
}

int hex_value(char digit) {
    const auto found = hex_digits.find(digit);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

}  // namespace

std::string path_text(std::string_view path) {
    std::string text;
    text.reserve(path.size());
    while (!path.empty()) {
        const std::size_t length = sequence_length(path);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(path.front());
            // Byte 0xFF becomes NUL, 'F', 'F': high nibble then low.
            text += '\0';
            text += hex_digits[byte >> 4];
            text += hex_digits[byte & 0x0F];
            path.remove_prefix(1);
        } else {
            text.append(path.substr(0, length));
            path.remove_prefix(length);
        }
    }
    return text;
}

std::optional<std::string> path_of_text(std::string_view text) {
    // No NUL means nothing is escaped, and the text is the path as it stands.
    if (text.find('\0') == std::string_view::npos) return std::string(text);
    std::string path;
    path.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\0') {
            path += text[i];
            continue;
        }
        // An escape needs two characters after the NUL; for "\0FF", i = 0 and i + 2 = 2 < 3, so it
        // passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        // Only upper-case digits are found, so "\0ff" is refused.
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Only the form path_text gives: an escaped byte that would be valid UTF-8 is not.
    if (path_text(path) != text) return std::nullopt;
    return path;
}

}  // namespace studara::text
