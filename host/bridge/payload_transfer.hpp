#pragma once

#include "bridge/bridge_message.hpp"
#include "bridge/pending_payloads.hpp"
#include "bridge/responder.hpp"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace studara::bridge {

// The second way between one web view's page and the host, for what is too
// large for a script message, whose text WebKit copies several times over:
// such an answer waits under a one-time name until the relay takes it, and
// such a request goes up under a one-time ticket, each as one sealed memory
// file through the host's module in the web process. Whatever waits is
// forgotten when the page loads anew. Main thread only.
class PayloadTransfer {
public:
    // The reply to a page that has gone: its answer is kept nowhere.
    static constexpr const char* gone_page_refusal =
        R"({"ok":false,"error":"A página que fez o pedido já foi recarregada."})";

    // Routes a request sent up outside the message path: its JSON text and the texts of
    // its bare arguments. Its answer goes to the responder.
    using RequestRoute = std::function<void(std::string_view message, std::span<const std::string_view> bare_texts,
                                            const Responder& responder)>;

    PayloadTransfer(WebKitWebView* view, RequestRoute route);
    ~PayloadTransfer();

    PayloadTransfer(const PayloadTransfer&) = delete;
    PayloadTransfer& operator=(const PayloadTransfer&) = delete;

    // Counts the page's loads: a reply carries the count of its request's load.
    std::uint64_t page_load() const { return page_load_; }

    // What a script message carries for the reply of a request made in load
    // `load`: a small reply itself, the name a large or bare one waits under,
    // and for a page that has gone its refusal.
    std::string carry(PageReply reply, std::uint64_t load);

    // A new ticket's name, under which the page sends up one request.
    std::string open_upload();

private:
    static gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean on_expiry(gpointer self);
    void receive(WebKitUserMessage* message, std::string_view kind);
    std::string keep(PendingPayloads::Payload payload);
    void expire_at(PendingPayloads::Clock::time_point when);

    WebKitWebView* view_;
    RequestRoute route_;
    PendingPayloads pending_;
    std::uint64_t page_load_ = 0;
    gulong load_handler_ = 0;
    gulong message_handler_ = 0;
    guint expiry_source_ = 0;
};

}  // namespace studara::bridge
