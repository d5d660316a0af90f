#include "platform/graphics_device.hpp"

#include "tests/common/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using studara::common::testing::TemporaryFolder;
using studara::platform::gpu_render_node_present;

TEST(GraphicsDevice, AGpuIsARenderNodeInTheDeviceFolder) {
    const TemporaryFolder folder;
    EXPECT_FALSE(gpu_render_node_present(folder.path() / "dri"));
    std::filesystem::create_directory(folder.path() / "dri");
    std::ofstream(folder.path() / "dri" / "card0");
    EXPECT_FALSE(gpu_render_node_present(folder.path() / "dri"));
    std::ofstream(folder.path() / "dri" / "renderD128");
    EXPECT_TRUE(gpu_render_node_present(folder.path() / "dri"));
}

}  // namespace
