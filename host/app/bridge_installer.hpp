#pragma once

#include "app/app_context.hpp"

#include <webkit2/webkit2.h>

namespace studara::app {

// Where the bridge joins the main web view, before its start page loads: the
// script message handler with the command dispatcher, the injected bundles
// and the navigation policy.
void install_page_bridge(WebKitWebView* web_view, WebKitUserContentManager* content, const AppContext& context,
                         const WindowRecord& record);

}  // namespace studara::app
