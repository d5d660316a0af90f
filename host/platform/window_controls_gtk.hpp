#pragma once

#include "bridge/window_controls.hpp"

#include <webkit2/webkit2.h>

namespace studara::platform {

// Full screen of the window that holds the web view, and the view's zoom.
class WindowControlsGtk final : public bridge::WindowControls {
public:
    explicit WindowControlsGtk(WebKitWebView* view);

    bool is_fullscreen() const override;
    void set_fullscreen(bool fullscreen, std::function<void()> done) override;
    void set_zoom(double factor) override;

private:
    GtkWindow* window() const;

    WebKitWebView* view_;
};

}  // namespace studara::platform
