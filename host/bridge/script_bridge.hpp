#pragma once

#include "bridge/page_requests.hpp"
#include "bridge/payload_transfer.hpp"
#include "bridge/request_router.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace studara::bridge {

// Joins one web view to the router. The message handler lives in a script
// world of its own that only the relay script reaches, and the relay and the
// page's bundles are injected only into the top frame of the host's own
// content; every message is checked against the view's current address too.
// What is too large for a message goes by the payload transfer instead.
// Lives within the lifetime of the view.
class ScriptBridge {
public:
    ScriptBridge(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
                 const std::vector<std::string>& page_scripts, const RequestRouter& router);
    ~ScriptBridge();

    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;

private:
    static gboolean on_message(WebKitUserContentManager* content, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    void receive(JSCValue* message, WebKitScriptMessageReply* reply) const;
    // Routes one request's text, by either way, from the page shown now.
    void route_text(std::string_view text, std::span<const std::string_view> bare_texts,
                    const Responder& responder) const;

    WebKitWebView* view_;
    WebKitUserContentManager* content_;
    PageRequests requests_;
    gulong handler_id_ = 0;
    std::shared_ptr<PayloadTransfer> transfer_;
};

}  // namespace studara::bridge
