#include "text/json_string.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

// The text must read back as the same string and be written as the page's other replies are.
TEST(JsonString, WritesWhatTheJsonLibraryWrites) {
    std::string every_ascii_byte;
    for (int byte = 1; byte < 128; ++byte) every_ascii_byte += static_cast<char>(byte);
    const std::string cases[] = {
        "",
        "simulado",
        "Quest\xC3\xA3o \"a\" \\ b/c",
        std::string("nul\0byte", 8),
        every_ascii_byte,
        "\xF0\x9F\x93\x9A e \xE2\x80\xA8 e \x7F",
        "\n\r\t\b\f\x1F",
        "fim\\",
    };
    for (const auto& text : cases) {
        std::string written = "[";
        studara::text::append_json_string(written, text);
        written += ']';
        EXPECT_EQ(written, nlohmann::json::array({text}).dump()) << text;
    }
}

}  // namespace
