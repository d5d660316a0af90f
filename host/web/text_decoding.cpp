/*
 * Turns bytes into UTF-8 text. decode_text looks for a byte-order mark first, then dispatches on
 * the canonical encoding name: UTF-8, UTF-16, windows-1252 and x-user-defined are decoded here,
 * the listed legacy encodings go through iconv via a name table, and any other name falls back to
 * lossy UTF-8. decode_response_body picks that name from the Content-Type charset through
 * encoding_for_label. On every path the result is text, with bad input replaced by U+FFFD instead
 * of an error.
 */
#include "web/text_decoding.hpp"

#include "text/utf8.hpp"
#include "web/encoding_labels.hpp"
#include "web/media_type_charset.hpp"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <utility>

namespace studara::web {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

std::string decode_utf16(std::string_view bytes, bool big_endian) {
    std::string out;
    out.reserve(bytes.size() / 2 + 4);
    // A lead surrogate is held until the next unit shows whether it pairs; zero means none is
    // pending, which works because 0 is never a lead.
    char16_t lead_surrogate = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Example: bytes 0x41 0x00 give unit 0x0041 little-endian and 0x4100 big-endian.
        const auto unit = static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
        if (lead_surrogate != 0) {
            const char16_t lead = std::exchange(lead_surrogate, 0);
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // Example: lead 0xD83D with trail 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                text::append_utf8(out, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            // An unpaired lead costs one U+FFFD, then the current unit falls through and is
            // decoded on its own, so it may start a new pair.
            text::append_utf8(out, replacement_character);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) lead_surrogate = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF) text::append_utf8(out, replacement_character);
        else text::append_utf8(out, unit);
    }
    // An odd byte or a lead surrogate left over at the end is one error.
    if (lead_surrogate != 0 || i < bytes.size()) text::append_utf8(out, replacement_character);
    return out;
}

std::string decode_windows_1252(std::string_view bytes) {
    static constexpr std::array<char16_t, 32> c1_row{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Only bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of
        // the same value.
        text::append_utf8(out, byte >= 0x80 && byte <= 0x9F ? c1_row[byte - 0x80] : byte);
    }
    return out;
}

std::string decode_x_user_defined(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII bytes stay; bytes from 0x80 up map one to one onto consecutive code points
        // starting at 0xF780.
        text::append_utf8(out, byte < 0x80 ? byte : 0xF780 + byte - 0x80);
    }
    return out;
}

// The system converter's name for each of the remaining legacy encodings.
const char* system_converter_name(std::string_view encoding) {
    // Several canonical names share one converter, such as GBK and gb18030; a name not in the
    // table gives null, which decode_text treats as unknown.
    static const std::map<std::string_view, const char*> names{
        {"IBM866", "IBM866"},
        {"ISO-8859-2", "ISO-8859-2"},
        {"ISO-8859-3", "ISO-8859-3"},
        {"ISO-8859-4", "ISO-8859-4"},
        {"ISO-8859-5", "ISO-8859-5"},
        {"ISO-8859-6", "ISO-8859-6"},
        {"ISO-8859-7", "ISO-8859-7"},
        {"ISO-8859-8", "ISO-8859-8"},
        {"ISO-8859-8-I", "ISO-8859-8"},
        {"ISO-8859-10", "ISO-8859-10"},
        {"ISO-8859-13", "ISO-8859-13"},
        {"ISO-8859-14", "ISO-8859-14"},
        {"ISO-8859-15", "ISO-8859-15"},
        {"ISO-8859-16", "ISO-8859-16"},
        {"KOI8-R", "KOI8-R"},
        {"KOI8-U", "KOI8-U"},
        {"macintosh", "MACINTOSH"},
        {"windows-874", "CP874"},
        {"windows-1250", "CP1250"},
        {"windows-1251", "CP1251"},
        {"windows-1253", "CP1253"},
        {"windows-1254", "CP1254"},
        {"windows-1255", "CP1255"},
        {"windows-1256", "CP1256"},
        {"windows-1257", "CP1257"},
        {"windows-1258", "CP1258"},
        {"x-mac-cyrillic", "MAC-CYRILLIC"},
        {"GBK", "GB18030"},
        {"gb18030", "GB18030"},
        {"Big5", "BIG5-HKSCS"},
        {"EUC-JP", "EUC-JP"},
        {"ISO-2022-JP", "ISO-2022-JP"},
        {"Shift_JIS", "CP932"},
        {"EUC-KR", "CP949"},
    };
    const auto found = names.find(encoding);
    return found == names.end() ? nullptr : found->second;
}

// Owns one iconv descriptor converting into UTF-8; iconv_open reports failure as (iconv_t)-1,
// which valid() tests and the destructor skips. Copying is deleted so the descriptor is closed
// once.
class Converter {
public:
    explicit Converter(const char* from) : handle_{iconv_open("UTF-8", from)} {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (valid()) iconv_close(handle_);
    }
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// Converts with the system's converter, each byte it cannot take becoming U+FFFD.
std::string decode_with_system_converter(std::string_view bytes, const char* converter_name) {
    const Converter converter{converter_name};
    // An encoding the system cannot open is left to lossy UTF-8 decoding rather than failing.
    if (!converter.valid()) return text::utf8_lossy(bytes);
    std::string out;
    std::array<char, 16384> chunk;
    // Each call converts into the 16 KiB chunk and appends whatever was written even when iconv
    // errs, so output before a bad byte is kept; false means an error, with its reason in errno.
    const auto convert = [&](char** in, std::size_t* in_left) {
        char* chunk_out = chunk.data();
        std::size_t chunk_left = chunk.size();
        const std::size_t result = iconv(converter.get(), in, in_left, &chunk_out, &chunk_left);
        out.append(chunk.data(), chunk.size() - chunk_left);
        return result != static_cast<std::size_t>(-1);
    };
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
        // E2BIG only means the chunk filled up, so conversion resumes; any other error costs one
        // U+FFFD.
        if (convert(&in, &in_left) || errno == E2BIG) continue;
        text::append_utf8(out, replacement_character);
        if (errno == EINVAL) break;  // a sequence cut off by the end
        // An invalid sequence skips one byte and retries from the next, so each unusable starting
        // byte yields its own U+FFFD.
        ++in;
        --in_left;
    }
    // Null input asks iconv to flush any pending shift state; the flush repeats only while the
    // chunk overflows.
    while (!convert(nullptr, nullptr) && errno == E2BIG) {
    }
    return out;
}

}  // namespace

std::string decode_text(std::string_view bytes, std::string_view encoding) {
    // A byte-order mark overrides the given encoding and is dropped: the UTF-8 mark first, then FE
    // FF for big-endian and FF FE for little-endian UTF-16.
    if (bytes.starts_with("\xEF\xBB\xBF")) return text::utf8_lossy(bytes.substr(3));
    if (bytes.starts_with("\xFE\xFF")) return decode_utf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFF\xFE")) return decode_utf16(bytes.substr(2), false);
    if (encoding == "UTF-8") return text::utf8_lossy(bytes);
    if (encoding == "UTF-16LE") return decode_utf16(bytes, false);
    if (encoding == "UTF-16BE") return decode_utf16(bytes, true);
    if (encoding == "windows-1252") return decode_windows_1252(bytes);
    if (encoding == "x-user-defined") return decode_x_user_defined(bytes);
    // The replacement encoding turns any non-empty input into a single U+FFFD and empty input into
    // empty text.
    if (encoding == "replacement") return bytes.empty() ? std::string{} : std::string{"\xEF\xBF\xBD"};
    if (const char* converter = system_converter_name(encoding)) return decode_with_system_converter(bytes, converter);
    return text::utf8_lossy(bytes);
}

std::string decode_response_body(std::string_view body, std::optional<std::string_view> content_type) {
    // An absent header, a missing charset parameter and a label encoding_for_label does not know
    // all leave UTF-8.
    std::string_view encoding = "UTF-8";
    if (content_type) {
        if (const auto charset = charset_of_content_type(*content_type))
            if (const auto named = encoding_for_label(*charset)) encoding = *named;
    }
    return decode_text(body, encoding);
}

}  // namespace studara::web
