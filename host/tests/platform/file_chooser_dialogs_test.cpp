#include "platform/file_chooser_dialogs.hpp"

#include <gtest/gtest.h>

namespace {

using studara::platform::extension_pattern;

TEST(ExtensionPattern, MatchesAnyLetterCase) {
    EXPECT_EQ(extension_pattern("json"), "*.[jJ][sS][oO][nN]");
    EXPECT_EQ(extension_pattern("7z"), "*.7[zZ]");
    EXPECT_EQ(extension_pattern("*"), "*");
}

}  // namespace
