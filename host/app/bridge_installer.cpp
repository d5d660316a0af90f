/*
 * Joins the bridge to a web view by handing attach_page_bridge the record's label, the injected
 * bundles and the context's command allow list.
 */
#include "app/bridge_installer.hpp"

#include "bridge/bridge_assembly.hpp"

namespace studara::app {

void install_page_bridge(WebKitWebView* web_view, WebKitUserContentManager* content, const AppContext& context,
                         const WindowRecord& record) {
    bridge::attach_page_bridge(web_view, content, record.label, context.injected_bundles, *context.command_allow_list);
}

}  // namespace studara::app
