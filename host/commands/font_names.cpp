/*
 * Turns raw font names from two sources into display names. Registered family names lose their "
 * (TrueType)", " (OpenType)" and " (All faces)" markers and Unicode white space at both ends. File
 * names are kept only for ttf, otf or ttc files, and lose the extension. Both paths first make the
 * text valid UTF-8 with text::utf8_lossy. The caller collects the results in a set, and
 * font_list_answer turns that set into the JSON answer.
 */
#include "commands/font_names.hpp"

#include "commands/quiz_file_name.hpp"
#include "text/utf8.hpp"

#include <algorithm>

namespace studara::commands {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point that starts at `i` of valid UTF-8 text, with its length.
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length: 0xC3 is below 0xE0, so 2 bytes; 0xE2 gives 3, 0xF0
    // gives 4. This holds only for valid UTF-8, where a lead never lies in 0x80..0xBF.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return {cp, length};
}

// The first loop skips leading white space. The second loop moves `end` past each non-space code
// point, so trailing spaces fall outside it: "  ab  " gives begin 2, end 4, "ab". All-space text
// gives begin == end, so the result is empty.
std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [cp, length] = code_point_at(text, begin);
        if (!is_white_space(cp)) break;
        begin += length;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const auto [cp, length] = code_point_at(text, i);
        i += length;
        if (!is_white_space(cp)) end = i;
    }
    return text.substr(begin, end - begin);
}

void remove_every(std::string& text, std::string_view marker) {
    // Searching again from `at` rather than from 0 keeps the scan linear, since the text before
    // `at` is already free of the marker.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
}

std::string ascii_lower(std::string_view text) {
    std::string lower{text};
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

}  // namespace

std::optional<std::string> font_name_from_registration(std::string_view registered_name) {
    // The trimming decodes code points and assumes valid UTF-8, so the name is made valid first.
    std::string name = text::utf8_lossy(registered_name);
    for (std::string_view marker : {" (TrueType)", " (OpenType)", " (All faces)"}) remove_every(name, marker);
    const auto trimmed = trim_white_space(name);
    if (trimmed.empty()) return std::nullopt;
    return std::string{trimmed};
}

std::optional<std::string> font_name_from_file_name(std::string_view file_name) {
    const std::string name = text::utf8_lossy(file_name);
    const auto extension = file_extension(name);
    const auto lower = ascii_lower(extension);
    if (lower != "ttf" && lower != "otf" && lower != "ttc") return std::nullopt;
    // This drops the extension and its full stop: "Font.TTF" gives the extension "TTF", and 8 - 3
    // - 1 = 4 bytes, "Font".
    return name.substr(0, name.size() - extension.size() - 1);
}

nlohmann::json font_list_answer(const std::set<std::string>& names) {
    // When no name is found, the answer is the fixed fallback list rather than an empty array.
    if (names.empty()) return nlohmann::json(FALLBACK_FONTS);
    return nlohmann::json(names);
}

}  // namespace studara::commands
