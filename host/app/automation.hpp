#pragma once

#include "app/app_context.hpp"

#include <webkit2/webkit2.h>

namespace studara::app {

// Automation (WebDriver) is allowed only when STUDARA_AUTOMATION=1 is set.
bool automation_requested();

// What a WebDriver session is given: the program's identity and its one web view.
struct AutomationTarget {
    const AppContext* context;
    WebKitWebView* main_view;
};

// Lets WebDriver sessions drive the target, which must outlive the web context.
void allow_automation(WebKitWebContext* web_context, const AutomationTarget& target);

}  // namespace studara::app
