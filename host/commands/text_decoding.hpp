#pragma once
#include <string>
#include <string_view>

namespace studara::commands {

// Decodes bytes to UTF-8 text by the Encoding Standard's "decode": a byte-order mark
// at the start overrides `encoding` (a canonical name from encoding_for_label) and is
// removed; malformed input becomes U+FFFD, so decoding never fails.
std::string decode_text(std::string_view bytes, std::string_view encoding);

}  // namespace studara::commands
