#include "platform/profile_instance.hpp"

#include "tests/common/temporary_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace studara::platform {
namespace {

using common::testing::TemporaryFolder;
using Claim = std::variant<std::unique_ptr<ProfileInstance>, ProfileInstance::Running>;

bool claimed(const Claim& claim) { return std::holds_alternative<std::unique_ptr<ProfileInstance>>(claim); }

TEST(ProfileInstance, WithoutASessionBusTheLockAloneRefusesASecondCopy) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/studara-bus", 1);
    TemporaryFolder folder;
    const auto profile = folder.path() / "data" / "com.studara.desktop";

    auto first = ProfileInstance::claim(profile, "com.studara.desktop");
    ASSERT_TRUE(claimed(first));
    EXPECT_TRUE(std::filesystem::is_directory(profile));
    const auto second = ProfileInstance::claim(profile, "com.studara.desktop");
    ASSERT_FALSE(claimed(second));
    EXPECT_FALSE(std::get<ProfileInstance::Running>(second).handed_over);

    // Another profile is free, and so is this one once its copy has ended.
    EXPECT_TRUE(claimed(ProfileInstance::claim(folder.path() / "other", "com.studara.desktop")));
    first = ProfileInstance::Running{false};
    EXPECT_TRUE(claimed(ProfileInstance::claim(profile, "com.studara.desktop")));
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(ProfileApplicationId, IsAValidApplicationIdOfItsOwnForEachProfile) {
    const auto a = profile_application_id("/home/ana/.local/share/com.studara.desktop", "com.studara.desktop");
    const auto b = profile_application_id("/tmp/e2e/data/com.studara.desktop", "com.studara.desktop");
    EXPECT_TRUE(g_application_id_is_valid(a.c_str())) << a;
    EXPECT_TRUE(a.starts_with("com.studara.desktop.p")) << a;
    EXPECT_NE(a, b);
    EXPECT_EQ(a, profile_application_id("/home/ana/.local/share/com.studara.desktop", "com.studara.desktop"));
}

}  // namespace
}  // namespace studara::platform
