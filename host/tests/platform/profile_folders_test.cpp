/*
 * Checks the profile folder helpers. web_view_profile appends the identifier to the given data
 * home and cache home to name the two folders. create_profile_folders makes both folders along
 * with any missing parents and gives the data folder mode 0700. It returns std::nullopt on
 * success, and also when the folders already exist. On failure it returns a message that names the
 * failing path and includes an OS error code.
 */
#include "platform/profile_folders.hpp"

#include "tests/common/temporary_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace {

using studara::common::testing::TemporaryFolder;
using studara::platform::create_profile_folders;
using studara::platform::web_view_profile;

TEST(ProfileFolders, AreNamedAfterTheIdentifierUnderTheDataAndCacheHomes) {
    const auto profile = web_view_profile("/home/u/.local/share", "/home/u/.cache", "com.studara.desktop");
    EXPECT_EQ(profile.data_folder, "/home/u/.local/share/com.studara.desktop");
    EXPECT_EQ(profile.cache_folder, "/home/u/.cache/com.studara.desktop");
}

TEST(ProfileFolders, AreCreatedWithTheirParentsForTheUserAlone) {
    const TemporaryFolder root;
    const auto profile = web_view_profile(root.path() / "a/b/data", root.path() / "c/cache", "com.studara.desktop");
    EXPECT_EQ(create_profile_folders(profile), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(profile.data_folder));
    EXPECT_TRUE(std::filesystem::is_directory(profile.cache_folder));
    struct stat info {};
    ASSERT_EQ(stat(profile.data_folder.c_str(), &info), 0);
    // Only the permission bits are compared, masked with 0777, so the file-type bits that st_mode
    // also carries do not affect the check.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(create_profile_folders(profile), std::nullopt) << "existing folders are fine";
}

TEST(ProfileFolders, ReportWhyAFolderCannotBeMade) {
    const TemporaryFolder root;
    // A regular file now sits where the data home should be a folder, so the profile folder
    // beneath it cannot be made, and the error must name that inner path.
    std::ofstream(root.path() / "data") << "um arquivo";
    const auto profile = web_view_profile(root.path() / "data", root.path() / "cache", "com.studara.desktop");
    const auto error = create_profile_folders(profile);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find((root.path() / "data/com.studara.desktop").string()), std::string::npos) << *error;
    EXPECT_NE(error->find("(os error "), std::string::npos) << *error;
}

}  // namespace
