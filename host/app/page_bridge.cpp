/*
 * Defines a three-argument install_page_bridge whose body does nothing.
 */
#include "app/page_bridge.h"

namespace studara::app {

void install_page_bridge(WebKitWebView*, WebKitUserContentManager*, const AppContext&) {}

}  // namespace studara::app
