/*
 * Checks that gpu_render_node_present reports a GPU only when the given device folder holds a
 * renderD-named entry that can actually be opened, building each folder layout inside a temporary
 * folder.
 */
#include "platform/graphics_device.hpp"

#include "tests/common/temporary_folder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

using studara::common::testing::TemporaryFolder;
using studara::platform::gpu_render_node_present;

TEST(GraphicsDevice, AGpuIsARenderNodeInTheDeviceFolder) {
    const TemporaryFolder folder;
    // A folder that does not exist, and one holding only card0, both count as no GPU.
    EXPECT_FALSE(gpu_render_node_present(folder.path() / "dri"));
    std::filesystem::create_directory(folder.path() / "dri");
    std::ofstream(folder.path() / "dri" / "card0");
    EXPECT_FALSE(gpu_render_node_present(folder.path() / "dri"));
    std::ofstream(folder.path() / "dri" / "renderD128");
    EXPECT_TRUE(gpu_render_node_present(folder.path() / "dri"));
}

TEST(GraphicsDevice, ARenderNodeThatCannotBeOpenedIsNoGpu) {
    const TemporaryFolder folder;
    const auto dri = folder.path() / "dri";
    std::filesystem::create_directory(dri);
    std::filesystem::create_directory(dri / "renderD128");
    std::filesystem::create_symlink(folder.path() / "gone", dri / "renderD129");
    std::ofstream(dri / "renderD130");
    // A directory, a dangling symlink and a read-only file are each expected to fail to open, so
    // none of them counts as a GPU.
    std::filesystem::permissions(dri / "renderD130", std::filesystem::perms::owner_read);
    // Root opens a node of any mode.
    if (::geteuid() == 0) std::filesystem::remove(dri / "renderD130");
    EXPECT_FALSE(gpu_render_node_present(dri));
    std::ofstream(dri / "renderD131");
    EXPECT_TRUE(gpu_render_node_present(dri));
}

}  // namespace
