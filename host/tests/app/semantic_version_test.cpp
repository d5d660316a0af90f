/*
 * Checks parse_semantic_version against texts it must split into major, minor, patch, pre-release
 * and build parts. It also checks texts it must refuse with nullopt.
 */
#include "app/semantic_version.hpp"

#include <gtest/gtest.h>

namespace {

using studara::app::parse_semantic_version;
using studara::app::SemanticVersion;

TEST(SemanticVersion, ParsesEveryPart) {
    const struct {
        const char* text;
        SemanticVersion expected;
    } cases[] = {
        {"0.1.0", {0, 1, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
        {"1.0.0+build.5", {1, 0, 0, "", "build.5"}},
        {"1.0.0-rc.1+001", {1, 0, 0, "rc.1", "001"}},
        {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_semantic_version(c.text), c.expected) << c.text;
}

TEST(SemanticVersion, RefusesWhatIsNotOne) {
    // Refused: a missing or extra number, leading zeros in a number or numeric identifier, a
    // prefix, an empty or double-dotted suffix, an underscore, trailing space, a sign and a
    // twenty-digit major.
    for (const char* text :
         {"", "0.1", "0.1.0.0", "01.1.0", "0.01.0", "0.1.00", "v0.1.0", "0.1.0-", "0.1.0+", "0.1.0-alpha..1",
          "0.1.0-01", "0.1.0-a_b", "a.b.c", "0.1.0 ", "-1.0.0", "99999999999999999999.0.0"}) {
        EXPECT_EQ(parse_semantic_version(text), std::nullopt) << text;
    }
}

}  // namespace
