#pragma once

#include <functional>

namespace studara::bridge {

// What the page may change about its own window and web view.
class WindowControls {
public:
    virtual ~WindowControls() = default;

    virtual bool is_fullscreen() const = 0;
    // `done` runs on the main thread once the window has switched (or gave up trying).
    virtual void set_fullscreen(bool fullscreen, std::function<void()> done) = 0;
    virtual void set_zoom(double factor) = 0;
};

}  // namespace studara::bridge
