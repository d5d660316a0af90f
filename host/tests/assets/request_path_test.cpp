/*
 * Checks two functions. requested_path takes what follows the origin, cuts the query and fragment,
 * drops one trailing and then one leading slash, and percent-decodes; it answers index.html for
 * the root or an address outside the origin. asset_key splits a path on both kinds of slash, drops
 * empty and "." parts, keeps ".." and case, and joins the rest behind a leading "/".
 */
#include "assets/request_path.hpp"

#include <gtest/gtest.h>

namespace {

constexpr const char* origin = "studara://localhost";

TEST(RequestedPath, CutsTrimsDecodesAndDefaultsToTheMarkup) {
    const struct {
        const char* address;
        const char* expected;
    } cases[] = {
        {"studara://localhost", "index.html"},
        {"studara://localhost/", "index.html"},
        {"studara://localhost/index.html", "index.html"},
        {"studara://localhost/js/main.js", "js/main.js"},
        {"studara://localhost/js/main.js?v=2", "js/main.js"},
        {"studara://localhost/js/main.js#topo", "js/main.js"},
        {"studara://localhost/js/main.js#a?b", "js/main.js"},
        {"studara://localhost/?x=1", "index.html"},
        {"studara://localhost/styles.css/", "styles.css"},
        {"studara://localhost//", ""},  // only one trailing "/" goes, then the leading one
        {"studara://localhost///", "/"},
        {"studara://localhost/js%2Fmain.js", "js/main.js"},
        {"studara://localhost/a%20b.txt", "a b.txt"},
        {"studara://localhost/%c3%a3.js", "\xC3\xA3.js"},
        {"studara://localhost/%FF.js", "\xEF\xBF\xBD.js"},
        {"studara://localhost/%zz%4", "%zz%4"},
        {"studara://localhost/%2F", "/"},
        {"studara://localhost/a+b", "a+b"},
        {"https://exemplo.com/js/main.js", "index.html"},
        {"", "index.html"},
    };
    // "//" gives "" rather than index.html, so the default is chosen before the slashes are
    // trimmed. Decoding comes after trimming, so "%2F" stays "/". A bad byte such as %FF becomes
    // the replacement character, malformed escapes stay as written, and "+" is not a space.
    for (const auto& c : cases) EXPECT_EQ(studara::assets::requested_path(c.address, origin), c.expected) << c.address;
}

TEST(AssetKey, SplitsOnBothSeparatorsAndDropsEmptyAndDotParts) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"index.html", "/index.html"},
        {"js/main.js", "/js/main.js"},
        {"js//main.js", "/js/main.js"},
        {"js/./main.js", "/js/main.js"},
        {"./js/main.js/.", "/js/main.js"},
        {"js\\main.js", "/js/main.js"},
        {"\\js\\\\main.js\\", "/js/main.js"},
        {"js/../main.js", "/js/../main.js"},
        {"..", "/.."},
        {"", "/"},
        {"/", "/"},
        {".", "/"},
        {"JS/Main.js", "/JS/Main.js"},
    };
    // "js/../main.js" keeps "..", so a key never climbs out of the table's root. "", "/" and "."
    // all give "/".
    for (const auto& c : cases) EXPECT_EQ(studara::assets::asset_key(c.path), c.expected) << c.path;
}

}  // namespace
