#pragma once

#include <cstdint>
#include <span>

namespace studara::app {

// An image of 4 bytes a pixel (red, green, blue, alpha), row after row.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba;
};

// The 32 × 32 icon of the window: a white check mark on a rounded indigo square.
WindowIcon default_window_icon();

}  // namespace studara::app
