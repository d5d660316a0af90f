/*
 * Writes UTF-8 text as a quoted JSON string. A 128-entry table built at compile time gives the
 * escape for each ASCII byte, and the writer copies runs of unescaped bytes in bulk between
 * escapes.
 */
#include "text/json_string.hpp"

#include <array>
#include <cstddef>

namespace studara::text {

namespace {

// What each byte becomes inside a JSON string: nothing for a byte written as it is.
constexpr std::array<std::string_view, 128> escapes = [] {
    // Value-initialized entries are empty views, so every byte from 0x20 to 0x7F except the quote
    // and the backslash is copied as it is.
    std::array<std::string_view, 128> table{};
    constexpr std::string_view controls[] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f",
    };
    for (std::size_t byte = 0; byte < std::size(controls); ++byte) table[byte] = controls[byte];
    table['"'] = "\\\"";
    table['\\'] = "\\\\";
    return table;
}();

// Bytes from 0x80 up, which are the parts of multi-byte UTF-8 characters, have no entry and always
// pass through unchanged.
std::string_view escape_of(unsigned char byte) { return byte < escapes.size() ? escapes[byte] : std::string_view{}; }

}  // namespace

void append_json_string(std::string& out, std::string_view utf8) {
    // Two more for the quotes; each escape may still grow the string past this.
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    std::size_t run = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const std::string_view escape = escape_of(static_cast<unsigned char>(utf8[at]));
        if (escape.empty()) continue;
        // Copies the bytes since the last escape, then the escape. For a"b the run "a" is copied,
        // then \", and `run` moves past the quote.
        out.append(utf8.substr(run, at - run)).append(escape);
        run = at + 1;
    }
    out.append(utf8.substr(run)) += '"';
}

}  // namespace studara::text
