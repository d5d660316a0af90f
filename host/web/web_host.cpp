/*
 * Parses a URL host and gives back its kind and serialized text. parse_web_host sends bracketed
 * input to an IPv6 parser and serializer, hosts of non-special schemes to an opaque form that is
 * only checked and percent-encoded, and everything else through percent-decoding, IDNA conversion
 * by libidn2 and a check for forbidden characters. A domain whose last label looks numeric is then
 * handed to the IPv4 parser, whose failure makes the whole host invalid. The helpers share no
 * state.
 */
#include "web/web_host.hpp"

#include "text/utf8.hpp"
#include "web/percent_encoding.hpp"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace studara::web {
namespace {

bool is_forbidden_host_code_point(unsigned char c) {
    switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
    }
}

// Domains forbid everything an opaque host forbids, plus all C0 controls, '%' and DEL.
bool is_forbidden_domain_code_point(unsigned char c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Only text is lowered, so prefix must already be lower-case ASCII.
bool starts_with_ascii_case_insensitive(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Always returns at least one part: "" gives one empty part and "a..b" gives "a", "", "b", so
// callers can use back() without a check.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// One part of an IPv4 address, decimal, octal ("0" first) or hex ("0x" first). Values
// past 2^32 are reported as 2^32 + 1: too large for any part.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    unsigned radix = 10;
    // A bare "0x" leaves nothing to read and yields 0; a lone "0" stays decimal because the octal
    // branch needs two characters.
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        radix = 16;
        input.remove_prefix(2);
    } else if (input.size() >= 2 && input[0] == '0') {
        radix = 8;
        input.remove_prefix(1);
    }
    constexpr std::uint64_t too_large = (std::uint64_t{1} << 32) + 1;
    std::uint64_t value = 0;
    for (const char c : input) {
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        // A digit too big for the radix fails: "08" is octal and rejects 8, and "0x1g" fails on g.
        if (digit >= radix) return std::nullopt;
        // Clamping at 2^32 + 1 stops overflow across many digits while still exceeding the limit
        // of any position, even a lone 32-bit part.
        value = std::min(value * radix + digit, too_large);
    }
    return value;
}

bool ends_in_a_number(std::string_view domain) {
    auto parts = split(domain, '.');
    // A trailing dot is ignored, so "a.1." is judged by "1"; a domain made only of empty labels
    // ends in no number.
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const auto last = parts.back();
    // Plain decimal labels are caught here; other forms such as "0x1f" count only if
    // parse_ipv4_number accepts them.
    if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    return parse_ipv4_number(last).has_value();
}

std::optional<WebHost> parse_ipv4(std::string_view input) {
    auto parts = split(input, '.');
    // One trailing dot is allowed, as in "1.2.3.4.".
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (const auto part : parts) {
        const auto number = parse_ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    // Every part but the last must fit in one byte; the last fills all the bytes left.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return std::nullopt;
    const auto remaining_bits = 8 * (5 - numbers.size());
    if (numbers.back() >= (std::uint64_t{1} << remaining_bits)) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) text += '.';
        text += std::to_string((address >> shift) & 0xFF);
    }
    return WebHost{WebUrl::HostKind::ipv4, text};
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::array<std::uint16_t, 8>> parse_ipv6_pieces(std::string_view input) {
    std::array<std::uint16_t, 8> address{};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    // at() reads '\0' past the end, so lookahead beyond the input needs no separate bounds check.
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
    // A leading "::" must be complete; it leaves piece 0 zero and records the compression point at
    // piece 1.
    if (at(p) == ':') {
        if (at(p + 1) != ':') return std::nullopt;
        p += 2;
        compress = ++piece_index;
    }
    while (p < input.size()) {
        if (piece_index == 8) return std::nullopt;
        // A colon met at the start of a piece is the second half of "::", and only one is allowed.
        // Example "1::2": piece 0 is 1, the "::" sets compress to 2, and 2 lands in piece 2 before
        // the shift below.
        if (at(p) == ':') {
            if (compress) return std::nullopt;
            ++p;
            compress = ++piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // Up to four hex digits form one 16-bit piece.
        while (length < 4 && p < input.size() && hex_digit(at(p)) >= 0) {
            value = value * 16 + static_cast<unsigned>(hex_digit(at(p)));
            ++p;
            ++length;
        }
        // A dot means the digits began a dotted IPv4 tail, so the pointer rewinds to reread them
        // as decimal; the tail needs two free pieces, hence the limit of index 6.
        if (at(p) == '.' && p < input.size()) {
            if (length == 0) return std::nullopt;
            p -= length;
            if (piece_index > 6) return std::nullopt;
            int numbers_seen = 0;
            while (p < input.size()) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) ++p;
                    else return std::nullopt;
                }
                if (p >= input.size() || at(p) < '0' || at(p) > '9') return std::nullopt;
                // Each number must be 0 to 255 without a leading zero: "01" fails when a digit
                // follows the 0.
                while (p < input.size() && at(p) >= '0' && at(p) <= '9') {
                    const int number = at(p) - '0';
                    if (ipv4_piece == -1) ipv4_piece = number;
                    else if (ipv4_piece == 0) return std::nullopt;
                    else ipv4_piece = ipv4_piece * 10 + number;
                    if (ipv4_piece > 255) return std::nullopt;
                    ++p;
                }
                address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            if (numbers_seen != 4) return std::nullopt;
            break;
        }
        // A colon after a piece must be followed by more input, so a trailing single ':' fails.
        if (at(p) == ':' && p < input.size()) {
            ++p;
            if (p >= input.size()) return std::nullopt;
        } else if (p < input.size()) {
            return std::nullopt;
        }
        address[piece_index++] = static_cast<std::uint16_t>(value);
    }
    // The pieces written after the compression point are swapped to the end with zeros left
    // between: for "1::2", piece 2 moves to piece 7, giving 1,0,0,0,0,0,0,2. Without "::" all
    // eight pieces must be given.
    if (compress) {
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // Starting best_length at 1 means a lone zero piece is never compressed, and the strict >
    // keeps the first of equally long runs.
    std::size_t best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t length = 0;
        while (i + length < 8 && address[i + length] == 0) ++length;
        if (length > best_length) {
            best_length = length;
            compress = i;
        }
        i += length ? length : 1;
    }
    std::string text = "[";
    bool ignore_zero = false;
    constexpr char digits[] = "0123456789abcdef";
    // Pieces print in lower-case hex without leading zeros. Example: 1,0,0,0,0,0,0,2 writes "1:",
    // then ":" at the run, skips the zeros and ends with "2", giving "[1::2]".
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0) continue;
        ignore_zero = false;
        if (compress == i) {
            text += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        std::string piece;
        for (unsigned value = address[i]; value; value >>= 4) piece.insert(piece.begin(), digits[value & 0xF]);
        text += piece.empty() ? "0" : piece;
        if (i != 7) text += ':';
    }
    return text + "]";
}

struct Idn2Deleter {
    void operator()(char* text) const { idn2_free(text); }
};

std::optional<std::string> domain_to_ascii(const std::string& domain) {
    // Plain ASCII with no "xn--" label only needs lower-casing; anything else, including existing
    // Punycode labels, goes through libidn2.
    const bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return !(c & 0x80); });
    const auto labels = split(domain, '.');
    const bool punycode = std::any_of(labels.begin(), labels.end(), [](std::string_view label) {
        return starts_with_ascii_case_insensitive(label, "xn--");
    });
    if (ascii && !punycode) {
        std::string lower = domain;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower;
    }
    char* raw = nullptr;
    // Input is normalized to NFC and mapped by nontransitional processing; any libidn2 error makes
    // the host invalid, and the unique_ptr hands the result to idn2_free.
    if (idn2_to_ascii_8z(domain.c_str(), &raw, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK) return std::nullopt;
    const std::unique_ptr<char, Idn2Deleter> converted{raw};
    if (*converted == '\0') return std::nullopt;
    return std::string{converted.get()};
}

}  // namespace

std::optional<WebHost> parse_web_host(std::string_view input, bool opaque) {
    // A '[' without a closing ']' is invalid rather than read as a domain.
    if (input.starts_with('[')) {
        if (!input.ends_with(']')) return std::nullopt;
        const auto pieces = parse_ipv6_pieces(input.substr(1, input.size() - 2));
        if (!pieces) return std::nullopt;
        return WebHost{WebUrl::HostKind::ipv6, serialize_ipv6(*pieces)};
    }
    if (opaque) {
        // Opaque hosts are not decoded; printable ASCII stays as written and only controls and
        // non-ASCII bytes are percent-encoded.
        if (std::any_of(input.begin(), input.end(),
                        [](char c) { return is_forbidden_host_code_point(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        std::string encoded;
        for (const char c : input)
            append_percent_encoded(encoded, static_cast<unsigned char>(c), PercentEncodeSet::c0_control);
        return WebHost{encoded.empty() ? WebUrl::HostKind::empty : WebUrl::HostKind::opaque, encoded};
    }
    // Domains are percent-decoded first, so "ex%41mple.com" becomes "exAmple.com" and then
    // lower-cases to "example.com".
    std::string domain = text::utf8_lossy(percent_decode(input));
    if (domain.starts_with("\xEF\xBB\xBF")) domain.erase(0, 3);
    if (domain.find('\0') != std::string::npos) return std::nullopt;
    const auto ascii_domain = domain_to_ascii(domain);
    if (!ascii_domain || ascii_domain->empty()) return std::nullopt;
    if (std::any_of(ascii_domain->begin(), ascii_domain->end(),
                    [](char c) { return is_forbidden_domain_code_point(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    if (ends_in_a_number(*ascii_domain)) return parse_ipv4(*ascii_domain);
    return WebHost{WebUrl::HostKind::domain, *ascii_domain};
}

}  // namespace studara::web
