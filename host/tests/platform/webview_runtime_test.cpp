/*
 * Checks webview_runtime_available. The installed helper folder must pass. Any other folder passes
 * only when both WebKitWebProcess and WebKitNetworkProcess are present and executable.
 */
#include "platform/webview_runtime.hpp"

#include "tests/common/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using studara::common::testing::TemporaryFolder;
using studara::platform::webview_runtime_available;

// Writes a shell-script header and then sets the permissions to either owner rwx or owner read
// only.
void make_program(const std::filesystem::path& path, bool executable) {
    std::ofstream(path) << "#!/bin/sh\n";
    std::filesystem::permissions(path,
                                 executable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
}

TEST(WebviewRuntime, IsTheInstalledOne) {
    EXPECT_TRUE(webview_runtime_available(studara::platform::installed_webview_helper_folder()));
}

TEST(WebviewRuntime, NeedsBothHelperProgramsRunnable) {
    const TemporaryFolder folder;
    EXPECT_FALSE(webview_runtime_available(folder.path()));
    make_program(folder.path() / "WebKitWebProcess", true);
    EXPECT_FALSE(webview_runtime_available(folder.path()));
    // The network helper is present but not executable, which is still not enough.
    make_program(folder.path() / "WebKitNetworkProcess", false);
    EXPECT_FALSE(webview_runtime_available(folder.path()));
    make_program(folder.path() / "WebKitNetworkProcess", true);
    EXPECT_TRUE(webview_runtime_available(folder.path()));
    // A folder that does not exist gives false.
    EXPECT_FALSE(webview_runtime_available(folder.path() / "nada"));
}

}  // namespace
