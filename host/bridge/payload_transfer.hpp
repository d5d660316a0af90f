#pragma once

#include "bridge/pending_payloads.hpp"
#include "bridge/responder.hpp"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace studara::bridge {

// The second way between one web view's page and the host, for what is too
// large for a script message, whose text WebKit copies several times over:
// such an answer waits under a one-time name until the page's bridge fetches
// it from the page's own scheme, and such a request goes up as the body of a
// fetch under a one-time ticket, its answer coming back as the response.
// Whatever waits is forgotten when the page loads anew. Main thread only.
class PayloadTransfer {
public:
    // A reply or request longer than this travels outside the message path.
    static constexpr std::size_t large_message_bytes = std::size_t{64} << 10;

    // Routes the text of a request sent up as a body; its answer goes to the responder.
    using RequestRoute = std::function<void(std::string_view message, const Responder& responder)>;

    PayloadTransfer(WebKitWebView* view, RequestRoute route);
    ~PayloadTransfer();

    PayloadTransfer(const PayloadTransfer&) = delete;
    PayloadTransfer& operator=(const PayloadTransfer&) = delete;

    // Counts the page's loads: a reply carries the count of its request's load.
    std::uint64_t page_load() const { return page_load_; }

    // What a script message carries for the reply of a request made in load
    // `load`: a small reply itself, a large one's name, and for a page that has
    // gone since a refusal in place of the text, which is kept nowhere.
    std::string carry(std::string reply, std::uint64_t load);

    // A new ticket's name, under which the page sends up one request.
    std::string open_upload();

    // Answers a request of the page's scheme for payload `name`: 404 unless it
    // is a pending payload that the page itself may take.
    void serve(WebKitURISchemeRequest* request, std::string_view name);

private:
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean on_expiry(gpointer self);
    std::string keep(PendingPayloads::Payload payload);
    void expire_at(PendingPayloads::Clock::time_point when);

    WebKitWebView* view_;
    RequestRoute route_;
    PendingPayloads pending_;
    std::uint64_t page_load_ = 0;
    gulong load_handler_ = 0;
    guint expiry_source_ = 0;
};

// The answer to a request for a payload that is not there, or not the asker's: 404.
void refuse_payload_request(WebKitURISchemeRequest* request);

}  // namespace studara::bridge
