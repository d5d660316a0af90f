#include "bridge/payload_transfer.hpp"

#include "bridge/main_thread_reply.hpp"
#include "bridge/transfer_rule.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace studara::bridge {

namespace {

using Clock = PendingPayloads::Clock;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

void free_text(gpointer text) { delete static_cast<std::string*>(text); }

// Streams `body` from memory, without copying it.
void finish(WebKitURISchemeRequest* request, int status, std::string body) {
    auto owned = std::make_unique<std::string>(std::move(body));
    const auto size = static_cast<gint64>(owned->size());
    // GLib owns the text from here and frees it with free_text().
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(), free_text, owned.get());
    owned.release();
    const ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    const ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), status, status == 200 ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response.get(), "application/json; charset=utf-8");
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

std::string body_of(WebKitURISchemeRequest* request) {
    std::string body;
    const ObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
    if (!stream) return body;
    constexpr gsize chunk = gsize{1} << 20;
    for (;;) {
        const std::size_t used = body.size();
        body.resize(used + chunk);
        gsize read = 0;
        const gboolean read_all =
            g_input_stream_read_all(stream.get(), body.data() + used, chunk, &read, nullptr, nullptr);
        body.resize(used + read);
        if (!read_all || read < chunk) break;
    }
    return body;
}

std::string header_of(WebKitURISchemeRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
    return value != nullptr ? value : "";
}

std::string or_empty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void refuse_payload_request(WebKitURISchemeRequest* request) { finish(request, 404, {}); }

PayloadTransfer::PayloadTransfer(WebKitWebView* view, RequestRoute route) : view_(view), route_(std::move(route)) {
    load_handler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

PayloadTransfer::~PayloadTransfer() {
    if (expiry_source_ != 0) g_source_remove(expiry_source_);
    if (g_signal_handler_is_connected(view_, load_handler_)) g_signal_handler_disconnect(view_, load_handler_);
}

void PayloadTransfer::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto& transfer = *static_cast<PayloadTransfer*>(self);
    ++transfer.page_load_;
    transfer.pending_.forget_all();
}

std::string PayloadTransfer::carry(std::string reply, std::uint64_t load) {
    if (load != page_load_) return R"({"ok":false,"error":"A página que fez o pedido já foi recarregada."})";
    if (reply.size() <= large_message_bytes) return reply;
    return R"({"fetch":")" + keep({PendingPayloads::Kind::answer, std::move(reply)}) + R"("})";
}

std::string PayloadTransfer::open_upload() { return keep({PendingPayloads::Kind::upload_ticket, {}}); }

std::string PayloadTransfer::keep(PendingPayloads::Payload payload) {
    const auto now = Clock::now();
    std::string name = pending_.keep(std::move(payload), now);
    if (expiry_source_ == 0) expire_at(now + PendingPayloads::lifetime);
    return name;
}

void PayloadTransfer::expire_at(Clock::time_point when) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
    expiry_source_ = g_timeout_add(static_cast<guint>(std::max<long long>(wait.count(), 0)), on_expiry, this);
}

gboolean PayloadTransfer::on_expiry(gpointer self) {
    auto& transfer = *static_cast<PayloadTransfer*>(self);
    transfer.expiry_source_ = 0;
    if (const auto next = transfer.pending_.forget_expired(Clock::now())) transfer.expire_at(*next);
    return G_SOURCE_REMOVE;
}

void PayloadTransfer::serve(WebKitURISchemeRequest* request, std::string_view name) {
    std::optional<PendingPayloads::Payload> payload;
    const std::string method = or_empty(webkit_uri_scheme_request_get_http_method(request));
    const std::string origin = header_of(request, "Origin");
    const std::string referrer = header_of(request, "Referer");
    const std::string marker = header_of(request, std::string(bridge_marker_header).c_str());
    const std::string view_address = or_empty(webkit_web_view_get_uri(view_));
    if (may_take_payload({method, origin, referrer, marker, view_address})) payload = pending_.take(name, Clock::now());
    if (!payload) {
        refuse_payload_request(request);
        return;
    }
    if (payload->kind == PendingPayloads::Kind::answer) {
        finish(request, 200, std::move(payload->text));
        return;
    }
    const std::shared_ptr<WebKitURISchemeRequest> asked(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                                                        ObjectUnref{});
    const Responder responder(
        std::make_unique<MainThreadReply>([asked](std::string reply) { finish(asked.get(), 200, std::move(reply)); }));
    route_(body_of(request), responder);
}

}  // namespace studara::bridge
