#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace studara::assets {

// One Brotli stream (RFC 7932) holding the whole input.
std::string brotli_compress(std::string_view bytes);

// Nothing when the bytes are not one complete, valid Brotli stream.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace studara::assets
