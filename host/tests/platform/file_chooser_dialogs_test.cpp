/*
 * Checks the file chooser helpers: extension_pattern builds a glob that matches any letter case,
 * with_extension adds an extension only where none is present, and default_extension picks the
 * first extension that is not the wildcard.
 */
#include "platform/file_chooser_dialogs.hpp"

#include <gtest/gtest.h>

namespace {

using studara::platform::extension_pattern;

TEST(ExtensionPattern, MatchesAnyLetterCase) {
    // Each letter becomes a bracket pair of its two cases. A digit stays as it is, and the lone
    // wildcard passes through unchanged.
    EXPECT_EQ(extension_pattern("json"), "*.[jJ][sS][oO][nN]");
    EXPECT_EQ(extension_pattern("7z"), "*.7[zZ]");
    EXPECT_EQ(extension_pattern("*"), "*");
}

}  // namespace

namespace {

using studara::bridge::FileFilter;
using studara::platform::default_extension;
using studara::platform::with_extension;

TEST(WithExtension, AddsTheExtensionOnlyToANameWithout) {
    // A dot that leads the name or sits in a folder name is not an extension, but a dot at the end
    // is. Any existing extension, in any case, is kept, and a path ending in a slash is left
    // alone.
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/home/ana/meu backup", "/home/ana/meu backup.json"},
        {"/home/ana/.backup", "/home/ana/.backup.json"},
        {"/home/ana/pasta.d/backup", "/home/ana/pasta.d/backup.json"},
        {"/home/ana/backup.json", "/home/ana/backup.json"},
        {"/home/ana/backup.JSON", "/home/ana/backup.JSON"},
        {"/home/ana/backup.txt", "/home/ana/backup.txt"},
        {"/home/ana/backup.", "/home/ana/backup."},
        {"backup", "backup.json"},
        {"/home/ana/", "/home/ana/"},
    };
    for (const auto& c : cases) EXPECT_EQ(with_extension(c.chosen, "json"), c.saved) << c.chosen;
    EXPECT_EQ(with_extension("/home/ana/backup", ""), "/home/ana/backup");
}

TEST(DefaultExtension, IsTheFirstPlainExtensionOfTheFilters) {
    EXPECT_EQ(default_extension({FileFilter{"Studara Backup", {"json"}}}), "json");
    EXPECT_EQ(default_extension({FileFilter{"Todos", {"*"}}, FileFilter{"Texto", {"txt", "md"}}}), "txt");
    EXPECT_EQ(default_extension({FileFilter{"Todos", {"*"}}}), "");
    EXPECT_EQ(default_extension({}), "");
}

}  // namespace
