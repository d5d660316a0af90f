/*
 * Parses Semantic Versioning text by peeling parts off from the end. First comes the build
 * metadata after the first "+", then the pre-release after the first "-" of what remains, then the
 * three dot-separated numbers of the core. valid_identifiers checks both suffixes and parse_number
 * checks each core number. Any failure makes the whole parse return nothing.
 */
#include "app/semantic_version.hpp"

#include <algorithm>
#include <charconv>

namespace studara::app {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_character(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Digits without a leading zero (except "0" itself).
std::optional<std::uint64_t> parse_number(std::string_view text) {
    // "0" passes, while "01" and "" fail.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports values above 2^64−1 as an error, and stopping short of the end rejects
    // signs or other characters, e.g. "3.4" as a patch.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Dot-separated, non-empty identifiers; numeric ones of the pre-release part have no leading zero.
bool valid_identifiers(std::string_view text, bool numeric_without_leading_zero) {
    if (text.empty()) return false;
    size_t start = 0;
    // Looping while start <= size makes a trailing dot yield one more, empty identifier, so "rc."
    // is rejected.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('.', start), text.size());
        const std::string_view identifier = text.substr(start, end - start);
        if (identifier.empty()) return false;
        bool numeric = true;
        for (const char c : identifier) {
            if (!is_identifier_character(c)) return false;
            numeric = numeric && is_digit(c);
        }
        if (numeric && numeric_without_leading_zero && identifier.size() > 1 && identifier[0] == '0') return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
    SemanticVersion version;
    // The build is cut off first, so a "-" inside it, as in "1.0.0+exp-2", is not taken for a
    // pre-release.
    if (const size_t plus = text.find('+'); plus != std::string_view::npos) {
        version.build = text.substr(plus + 1);
        if (!valid_identifiers(version.build, false)) return std::nullopt;
        text = text.substr(0, plus);
    }
    // Pre-release identifiers may contain "-", so only the first one splits: "1.2.3-rc-1" gives
    // the pre-release "rc-1".
    if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
        version.pre_release = text.substr(dash + 1);
        if (!valid_identifiers(version.pre_release, true)) return std::nullopt;
        text = text.substr(0, dash);
    }

    const size_t first_dot = text.find('.');
    const size_t second_dot = first_dot == std::string_view::npos ? first_dot : text.find('.', first_dot + 1);
    // Fewer than two dots fails here; a third dot ends up inside the patch text and fails in
    // parse_number.
    if (second_dot == std::string_view::npos) return std::nullopt;
    const auto major = parse_number(text.substr(0, first_dot));
    const auto minor = parse_number(text.substr(first_dot + 1, second_dot - first_dot - 1));
    const auto patch = parse_number(text.substr(second_dot + 1));
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

}  // namespace studara::app
