#pragma once

#include "app/app_context.hpp"
#include "app/automation.hpp"
#include "app/page_farewell.hpp"
#include "common/gobject_ptr.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <variant>

namespace studara::app {

// The window `main` with its web view showing the page. Closing it gives the
// page its farewell, then ends the GTK main loop.
class MainWindow {
public:
    // The error's description when the web view profile folder cannot be made.
    static std::variant<std::unique_ptr<MainWindow>, std::string> open(const AppContext& context,
                                                                       const WindowRecord& record);

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

private:
    MainWindow() = default;

    common::GObjectPtr<WebKitWebContext> web_context_;
    common::GObjectPtr<WebKitUserContentManager> content_;
    AutomationTarget automation_target_{};
    std::unique_ptr<PageFarewell> farewell_;
};

}  // namespace studara::app
