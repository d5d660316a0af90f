/*
 * Turns arbitrary bytes into valid UTF-8. Well-formed sequences are copied, and each maximal
 * invalid subpart becomes one U+FFFD.
 */
#include "assets/utf8_lossy.h"

#include <cstdint>

namespace studara::assets {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Length of the valid sequence at `at`, or 0 when invalid; `consumed` tells
// how many bytes form the maximal invalid subpart in that case.
size_t valid_sequence_length(std::string_view bytes, size_t at, size_t& consumed) {
  const auto byte = [&](size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(at);
  consumed = 1;
  if (lead < 0x80) return 1;

  size_t length = 0;
  // The narrowed second-byte ranges for E0, ED, F0 and F4 rule out overlong forms, surrogates and
  // values above U+10FFFF. The leads C0, C1 and F5 to FF fall to the else branch.
  std::uint8_t second_min = 0x80, second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return 0;
  }

  for (size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return 0;
    const std::uint8_t next = byte(at + i);
    const std::uint8_t min = i == 1 ? second_min : 0x80;
    const std::uint8_t max = i == 1 ? second_max : 0xBF;
    if (next < min || next > max) return 0;
    // consumed grows with each fitting byte. For E2 82 41, the first two bytes become one U+FFFD
    // and 41 is then read on its own.
    consumed = i + 1;
  }
  return length;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    size_t consumed = 0;
    const size_t length = valid_sequence_length(bytes, at, consumed);
    if (length == 0) {
      out += replacement_character;
      at += consumed;
    } else {
      out.append(bytes.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace studara::assets
