/*
 * Tests get_system_fonts against a private fontconfig setup whose only font folder starts empty,
 * so each answer depends on the fonts the test copies in. SetUp writes the configuration and
 * points FONTCONFIG_FILE at it. TearDown clears it again, so fontconfig state never leaks from one
 * test to the next.
 */
#include "commands/get_system_fonts.hpp"

#include "tests/common/temporary_folder.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace studara::commands {
namespace {

namespace fs = std::filesystem;
using common::testing::TemporaryFolder;

// Used only as a source of bytes to copy; the tests that need it skip where it is absent.
const char* const sample_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Points fontconfig at a configuration of its own that knows one folder of fonts.
class PrivateFontConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(root_ / "fonts");
        const auto config =
            root_.write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + root_ / "fonts" +
                                          "</dir><cachedir>" + root_ / "cache" + "</cachedir></fontconfig>");
        // Drops any fontconfig state already loaded, so the next call reads the configuration
        // named by FONTCONFIG_FILE.
        FcFini();
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
    }
    void TearDown() override {
        FcFini();
        unsetenv("FONTCONFIG_FILE");
    }
    std::string fonts() const { return root_ / "fonts"; }

    TemporaryFolder root_;
};

// std::get throws if get_system_fonts answered an error, which fails the test.
nlohmann::json answer() { return std::get<nlohmann::json>(get_system_fonts()); }

TEST_F(PrivateFontConfiguration, AnswersTheFallbackWhenNoFontIsKnown) {
    // An empty font folder gives this fixed list, in this order.
    EXPECT_EQ(answer(), nlohmann::json({"Inter", "Roboto", "Segoe UI", "Arial", "Verdana"}));
}

// Two copies of one font give their family name once, plus each file name without its extension.
// The list is in byte order, where upper case sorts before lower case: "DejaVu Sans" < "SAMPLE" <
// "other".
TEST_F(PrivateFontConfiguration, AnswersFamilyNamesAndFileStemsOnceEachInByteOrder) {
    if (!fs::exists(sample_font)) GTEST_SKIP() << "no sample font on this machine";
    fs::copy_file(sample_font, fonts() + "/SAMPLE.TTF");
    fs::copy_file(sample_font, fonts() + "/other.ttf");
    EXPECT_EQ(answer(), nlohmann::json({"DejaVu Sans", "SAMPLE", "other"}));
}

// The first call must not leave a cached list behind, because the font added after it has to
// appear in the second answer.
TEST_F(PrivateFontConfiguration, SeesFontsInstalledSinceTheLastCall) {
    if (!fs::exists(sample_font)) GTEST_SKIP() << "no sample font on this machine";
    answer();
    fs::copy_file(sample_font, fonts() + "/late.ttf");
    EXPECT_EQ(answer(), nlohmann::json({"DejaVu Sans", "late"}));
}

}  // namespace
}  // namespace studara::commands
