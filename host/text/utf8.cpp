/*
 * Validates UTF-8 and repairs it. is_valid_utf8 checks well-formedness, skipping pure ASCII eight
 * bytes at a time. utf8_lossy returns valid input unchanged, and otherwise runs the decoder,
 * re-encoding each code point it emits, including the U+FFFD for each error, with append_utf8. The
 * decoder keeps the partial code point, the number of continuation bytes expected and seen, and
 * the allowed range for the next byte across loop turns.
 */
#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace studara::text {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

// Walks the bytes with the decoder of the Encoding Standard; `emit` receives every
// code point (U+FFFD for each error) and may stop the walk by returning false.
template <typename Emit>
void decode(std::string_view bytes, Emit emit) {
    char32_t code_point = 0;
    int bytes_needed = 0;
    int bytes_seen = 0;
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (bytes_needed == 0) {
            // A lead byte is always consumed, whether it starts a sequence or is an error.
            ++i;
            if (byte <= 0x7F) {
                if (!emit(byte, false)) return;
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                bytes_needed = 1;
                code_point = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // Only the first continuation byte is narrowed: it rules out overlong forms,
                // surrogates and values above U+10FFFF.
                if (byte == 0xE0) lower = 0xA0;
                if (byte == 0xED) upper = 0x9F;
                bytes_needed = 2;
                code_point = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                if (byte == 0xF0) lower = 0x90;
                if (byte == 0xF4) upper = 0x8F;
                bytes_needed = 3;
                code_point = byte & 0x07;
            } else if (!emit(replacement_character, true)) {
                return;
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The byte is not consumed: it may start the next sequence.
            code_point = 0;
            bytes_needed = bytes_seen = 0;
            lower = 0x80;
            upper = 0xBF;
            // So E2 41 gives U+FFFD then 'A', the 41 being read again as a lead byte.
            if (!emit(replacement_character, true)) return;
            continue;
        }
        ++i;
        // After the first continuation byte, any byte from 0x80 to 0xBF is accepted.
        lower = 0x80;
        upper = 0xBF;
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++bytes_seen == bytes_needed) {
            const char32_t complete = code_point;
            code_point = 0;
            bytes_needed = bytes_seen = 0;
            if (!emit(complete, false)) return;
        }
    }
    // A sequence cut off by the end gives one U+FFFD, so a trailing E2 82 yields a single
    // replacement.
    if (bytes_needed != 0) emit(replacement_character, true);
}

}  // namespace

// Encodes by range. U+20AC is below 0x10000, so it gives E2, then 0x80 | 0x02 = 82, then 0x80 |
// 0x2C = AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_valid_utf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Quiz files are mostly ASCII: skip it eight bytes at a time.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            // The mask tests the high bit of all eight bytes at once, so the byte order of the
            // load does not matter.
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned lower = 0x80;
        unsigned upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
        } else {
            return false;
        }
        // A sequence that would run past the end is invalid, as is a second byte outside the range
        // its lead allows.
        if (i + length > size || data[i + 1] < lower || data[i + 1] > upper) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((data[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    // Valid input is copied whole, without decoding.
    if (is_valid_utf8(bytes)) return std::string{bytes};
    std::string out;
    out.reserve(bytes.size() + 8);
    // The error flag is not needed here: each replacement is written like any other code point.
    decode(bytes, [&](char32_t code_point, bool) {
        append_utf8(out, code_point);
        return true;
    });
    return out;
}

}  // namespace studara::text
