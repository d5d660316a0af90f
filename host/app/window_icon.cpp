/*
 * Paints the window icon in code from signed distance functions. Each pixel's centre is measured
 * against a rounded square and a two-stroke check mark, and coverage turns those distances into
 * antialiased alpha and colour blending. The pixels are drawn once into a function-local static,
 * so the span returned by default_window_icon stays valid for the whole program.
 */
#include "app/window_icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace studara::app {

namespace {

constexpr int icon_size = 32;
using Pixels = std::array<std::uint8_t, icon_size * icon_size * 4>;

// Coverage of a pixel by a shape whose signed distance at its centre is `distance`.
double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

double rounded_square_distance(double x, double y) {
    // With half 15 around centre 16, the square spans 1 to 31. The centre of row 0 lies 0.5
    // outside it, so coverage gives 0 and the icon keeps a one-pixel transparent margin.
    constexpr double half = icon_size / 2.0 - 1.0, radius = 7.0, centre = icon_size / 2.0;
    const double qx = std::abs(x - centre) - (half - radius);
    const double qy = std::abs(y - centre) - (half - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

double check_mark_distance(double x, double y) {
    constexpr double half_stroke = 2.0;
    // Both strokes meet at (14, 21.5), and subtracting half_stroke makes each 4 pixels wide.
    return std::min(segment_distance(x, y, 9.0, 16.5, 14.0, 21.5), segment_distance(x, y, 14.0, 21.5, 23.5, 11.0)) -
           half_stroke;
}

Pixels draw_icon() {
    Pixels pixels{};
    for (int row = 0; row < icon_size; ++row) {
        for (int column = 0; column < icon_size; ++column) {
            const double x = column + 0.5, y = row + 0.5;
            const double shade = y / icon_size;  // top #6366F1 to bottom #4338CA
            const double background[3] = {99 - 32 * shade, 102 - 46 * shade, 241 - 39 * shade};
            const double mark = coverage(check_mark_distance(x, y));
            std::uint8_t* pixel = &pixels[(row * icon_size + column) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = static_cast<std::uint8_t>(std::lround(background[channel] * (1 - mark) + 255 * mark));
            }
            // Only the square sets alpha. The mark is blended into the colour channels alone, so
            // it shows white wherever the square is opaque.
            pixel[3] = static_cast<std::uint8_t>(std::lround(255 * coverage(rounded_square_distance(x, y))));
        }
    }
    return pixels;
}

}  // namespace

WindowIcon default_window_icon() {
    static const Pixels pixels = draw_icon();
    return {icon_size, icon_size, pixels};
}

}  // namespace studara::app
