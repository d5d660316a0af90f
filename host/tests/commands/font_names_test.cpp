/*
 * Tests how font names are taken from a registration entry and from a file name, and how the list
 * answer is built. A registration loses trailing " (TrueType)", " (OpenType)" and " (All faces)"
 * markers, even repeated ones, and is then trimmed. A name left empty gives no value. A file name
 * gives its stem only for .ttf, .ttc and .otf, in any case.
 */
#include "commands/font_names.hpp"

#include <gtest/gtest.h>

namespace studara::commands {
namespace {

TEST(FontNameFromRegistration, RemovesTheMarkersAndTrims) {
    // Markers match only with their exact case and a space before them, so "(All res)",
    // "(truetype)" and "NoSpace(TrueType)" stay. Trimming also removes non-ASCII spaces.
    const struct {
        const char* registered;
        std::optional<std::string> name;
    } cases[] = {
        {"Arial Bold (TrueType)", "Arial Bold"},
        {"Cambria & Cambria Math (TrueType)", "Cambria & Cambria Math"},
        {"Modern (All res)", "Modern (All res)"},
        {"Segoe UI Variable (All faces)", "Segoe UI Variable"},
        {"Gabriola (OpenType)", "Gabriola"},
        {"Odd (TrueType) (OpenType) (TrueType)", "Odd"},
        {"Lower (truetype)", "Lower (truetype)"},
        {"NoSpace(TrueType)", "NoSpace(TrueType)"},
        {"  Padded \t", "Padded"},
        {"\xE3\x80\x80Ideographic\xC2\xA0", "Ideographic"},
        {" (TrueType)", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(font_name_from_registration(c.registered), c.name) << c.registered;
}

TEST(FontNameFromFileName, KeepsTheStemOfTrueTypeAndOpenTypeFiles) {
    // The stem is kept untrimmed and only the last extension is cut. A bare extension gives no
    // name, and an invalid byte becomes the replacement character.
    const struct {
        const char* file_name;
        std::optional<std::string> name;
    } cases[] = {
        {"arial.ttf", "arial"},       {"ARIALBD.TTF", "ARIALBD"},
        {"cambria.ttc", "cambria"},   {"Inter.Var.OTF", "Inter.Var"},
        {" spaced .ttf", " spaced "}, {"coure.fon", std::nullopt},
        {"x.woff", std::nullopt},     {".ttf", std::nullopt},
        {"ttf", std::nullopt},        {"bad\xFF.ttf", "bad\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(font_name_from_file_name(c.file_name), c.name) << c.file_name;
}

TEST(FontListAnswer, SortsByBytesAndFallsBackWhenEmpty) {
    // Sorting is by byte value, so uppercase comes before lowercase and a non-ASCII first byte
    // comes last. An empty list answers a fixed fallback list.
    EXPECT_EQ(font_list_answer({"arial", "Arial", "\xC3\x89pico", "Zed", "a"}),
              nlohmann::json({"Arial", "Zed", "a", "arial", "\xC3\x89pico"}));
    EXPECT_EQ(font_list_answer({}), nlohmann::json({"Inter", "Roboto", "Segoe UI", "Arial", "Verdana"}));
}

}  // namespace
}  // namespace studara::commands
