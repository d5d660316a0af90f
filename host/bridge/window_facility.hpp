/*
 * Declares two facilities that route bridge operations to one WindowControls, keeping full screen
 * and web-view zoom apart.
 */
#pragma once

#include "bridge/facility.hpp"
#include "bridge/window_controls.hpp"

namespace studara::bridge {

// The window's full screen.
class WindowFacility final : public Facility {
public:
    explicit WindowFacility(WindowControls& window);

    bool call(std::string_view operation, const BridgeRequest& request) override;

private:
    // Held by reference: the controls must outlive this facility.
    WindowControls& window_;
};

// The web view's zoom.
class WebviewFacility final : public Facility {
public:
    explicit WebviewFacility(WindowControls& window);

    bool call(std::string_view operation, const BridgeRequest& request) override;

private:
    WindowControls& window_;
};

}  // namespace studara::bridge
