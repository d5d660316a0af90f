#include "web_process/page_text.hpp"

#include "common/gobject_ptr.hpp"

#include <memory>

namespace studara::web_process {

namespace {

// Never the start or the continuation of a UTF-8 sequence.
constexpr std::string_view not_utf8 = "\xFF";

}  // namespace

std::size_t page_string_length(std::string_view utf8) {
    std::size_t length = 0;
    for (const char byte : utf8) {
        const auto value = static_cast<unsigned char>(byte);
        // Each character counts at its first byte; one of four bytes lies beyond U+FFFF, a surrogate pair.
        length += static_cast<std::size_t>((value & 0xC0) != 0x80) + static_cast<std::size_t>(value >= 0xF0);
    }
    return length;
}

bool append_page_text(common::SealedTextWriter& part, JSCValue* text) {
    const common::GBytesPtr bytes(jsc_value_to_string_as_bytes(text));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    const std::string_view converted(data, size);
    const common::GObjectPtr<JSCValue> length(jsc_value_object_get_property(text, "length"));
    const bool whole = jsc_value_to_double(length.get()) == static_cast<double>(page_string_length(converted));
    return part.append(converted) && (whole || part.append(not_utf8));
}

}  // namespace studara::web_process
