/*
 * Normalises line ends to CR LF in one pass and copies every other byte unchanged.
 */
#include "assets/line_endings.hpp"

namespace studara::assets {

std::string to_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // A CR LF pair is consumed as one line end, so "a\r\nb" stays as it is instead of
            // gaining an extra CR.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace studara::assets
