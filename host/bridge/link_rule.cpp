/*
 * Decides whether a link may go to the desktop, working only on valid UTF-8. The link must carry
 * no line break and must start with one of four prefixes, then have a word character and at least
 * one more byte.
 */
#include "bridge/link_rule.hpp"

#include <glib.h>

#include <array>

namespace studara::bridge {

namespace {

constexpr std::array<std::string_view, 4> link_beginnings{"mailto:", "tel:", "http://", "https://"};

// Underscore, plus letters, digits, marks and connector punctuation of any script, count as word
// characters.
bool is_word_character(gunichar c) {
    if (c == '_') return true;
    switch (g_unichar_type(c)) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_CONNECT_PUNCTUATION: return true;
    default: return false;
    }
}

}  // namespace

bool is_openable_link(std::string_view link) {
    if (!g_utf8_validate(link.data(), static_cast<gssize>(link.size()), nullptr)) return false;
    // A line break ends what the rule can match, so the link is not whole.
    if (link.find('\n') != std::string_view::npos) return false;

    // The first matching prefix decides the result; none of the four is a prefix of another.
    for (const std::string_view beginning : link_beginnings) {
        if (!link.starts_with(beginning)) continue;
        const std::string_view rest = link.substr(beginning.size());
        if (rest.empty()) return false;
        // Decoding is sound here because the whole text was validated as UTF-8 and rest is not
        // empty.
        const gunichar first = g_utf8_get_char(rest.data());
        if (!is_word_character(first)) return false;
        const char* after_first = g_utf8_next_char(rest.data());
        return after_first < rest.data() + rest.size();
    }
    return false;
}

}  // namespace studara::bridge
