#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace studara::web {

// Decodes bytes to UTF-8 text by the Encoding Standard's "decode": a byte-order mark
// at the start overrides `encoding` (a canonical name from encoding_for_label) and is
// removed; malformed input becomes U+FFFD, so decoding never fails.
std::string decode_text(std::string_view bytes, std::string_view encoding);

// A response body as text: decoded by the charset of its Content-Type, UTF-8 when there
// is none or it names no encoding, a byte-order mark first.
std::string decode_response_body(std::string_view body, std::optional<std::string_view> content_type);

}  // namespace studara::web
