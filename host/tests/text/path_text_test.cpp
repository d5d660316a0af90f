#include "text/path_text.hpp"

#include <gtest/gtest.h>

namespace {

using studara::text::path_of_text;
using studara::text::path_text;
using namespace std::string_literals;

TEST(PathText, KeepsValidTextAsItIsAndMarksEveryOtherByte) {
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {"/q/prova.json", "/q/prova.json"},
        {"/q/quest\xC3\xA3o \xF0\x9F\x93\x9A.json", "/q/quest\xC3\xA3o \xF0\x9F\x93\x9A.json"},
        {"/q/a\xFF.json", "/q/a\0FF.json"s},
        {"/q/a\xFE.json", "/q/a\0FE.json"s},
        {"/q/caf\xE9.json", "/q/caf\0E9.json"s},      // Latin-1
        {"/q/\xC3\xA9\xC3", "/q/\xC3\xA9\0C3"s},      // a sequence cut at the end
        {"/q/\xED\xA0\x80", "/q/\0ED\0A0\080"s},      // a surrogate
        {"/q/\xC0\xAF.json", "/q/\0C0\0AF.json"s},    // an overlong form
        {"/\x80\xE2\x82\xAC", "/\080\xE2\x82\xAC"s},  // a stray byte before a valid one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_text(c.path), c.text) << c.path;
        EXPECT_EQ(path_of_text(c.text), c.path) << c.path;
    }
}

TEST(PathText, ReadsBackOnlyTheFormItWrites) {
    for (const auto& text : {"/q/a\0F.json"s, "/q/a\0ff.json"s, "/q/a\0GG.json"s, "/q/a\0"s,
                             // an escaped byte that would be valid UTF-8 stands for no path
                             "/q/\0C3\0A9.json"s,
                             "/q/\0"
                             "41.json"s})
        EXPECT_EQ(path_of_text(text), std::nullopt) << text.size();
}

}  // namespace
