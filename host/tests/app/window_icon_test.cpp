/*
 * Checks that default_window_icon answers a 32 by 32 RGBA image with transparent corners, an
 * opaque centre, and one buffer shared by every call.
 */
#include "app/window_icon.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowIcon, Is32By32RgbaWithTransparentCornersAndAnOpaqueCentre) {
    const auto icon = studara::app::default_window_icon();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.rgba.size(), 4096u);
    // Pixels are stored row by row, four bytes each with alpha last; for (16, 16) that is byte
    // (16*32+16)*4+3 = 2115.
    const auto alpha = [&](int x, int y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(31, 31), 0);
    EXPECT_EQ(alpha(16, 16), 255);
    // Equal data pointers show the icon is drawn once and then shared, not drawn again on each
    // call.
    EXPECT_EQ(studara::app::default_window_icon().rgba.data(), icon.rgba.data()) << "drawn once";
}

}  // namespace
