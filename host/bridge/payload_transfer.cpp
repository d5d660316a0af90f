/*
 * Moves large answers and upload requests between one web view's page and the host outside the
 * script-message path. `carry` and `open_upload` keep payloads in `pending_` under one-time names.
 * The web process later asks for one with a user message whose string parameter is that name, and
 * `receive` answers it with a sealed memory file or hands the uploaded parts to `route_`. A
 * committed load increments `page_load_` and drops everything waiting, so a reply stamped with an
 * older load is refused. At most one GLib timeout, held in `expiry_source_`, sweeps expired names
 * and rearms itself for the next deadline.
 */
#include "bridge/payload_transfer.hpp"

#include "bridge/main_thread_reply.hpp"
#include "common/gobject_ptr.hpp"
#include "common/host_origin.hpp"
#include "common/sealed_text.hpp"
#include "web_process/payload_protocol.hpp"

#include <gio/gunixfdlist.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace studara::bridge {

namespace {

using Clock = PendingPayloads::Clock;

// Answers `message` with the reply's text as a sealed memory file, or with a refusal when there is no reply.
void reply_with(WebKitUserMessage* message, const PageReply* reply) {
    const std::string name(web_process::reply_message);
    // A reply whose text cannot be sealed into a file gets the same refusal as no reply at all.
    auto file = reply != nullptr ? common::sealed_text_file(reply->text) : std::nullopt;
    if (!file) {
        // A refusal is a reply with no parameters and no file-descriptor list.
        webkit_user_message_send_reply(message, webkit_user_message_new(name.c_str(), nullptr));
        return;
    }
    // The fd list takes ownership of the descriptors it is built from, so the sealed file must
    // give its descriptor up rather than close it too.
    const int fd = file->release();
    const common::GObjectPtr<GUnixFDList> files(g_unix_fd_list_new_from_array(&fd, 1));
    // The boolean parameter tells the web process whether the text is a bare reply.
    webkit_user_message_send_reply(
        message, webkit_user_message_new_with_fd_list(name.c_str(), g_variant_new_boolean(reply->bare), files.get()));
}

// A request sent up holds its few parts: its JSON text, then each bare argument's text.
constexpr int max_request_parts = 16;

// The texts a request sent up carries, one sealed memory file each; nothing when one is missing or unsealed.
std::optional<std::vector<common::MappedText>> request_parts(WebKitUserMessage* message) {
    GUnixFDList* files = webkit_user_message_get_fd_list(message);
    const int count = files != nullptr ? g_unix_fd_list_get_length(files) : 0;
    // Zero parts would leave no JSON text, and more than `max_request_parts` is refused outright.
    if (count < 1 || count > max_request_parts) return std::nullopt;
    std::vector<common::MappedText> parts;
    for (int i = 0; i < count; ++i) {
        // `g_unix_fd_list_get` returns a duplicate that the caller owns, so `UniqueFd` closes it
        // once the part is mapped.
        const common::UniqueFd file(g_unix_fd_list_get(files, i, nullptr));
        auto part = file.get() >= 0 ? common::MappedText::open(file.get()) : std::nullopt;
        // One part that cannot be opened drops the whole request.
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
    }
    return parts;
}

}  // namespace

// Both handlers receive `this`, so the destructor must disconnect them before the object goes
// away.
PayloadTransfer::PayloadTransfer(WebKitWebView* view, RequestRoute route) : view_(view), route_(std::move(route)) {
    load_handler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    message_handler_ = g_signal_connect(view_, "user-message-received", G_CALLBACK(on_user_message), this);
}

PayloadTransfer::~PayloadTransfer() {
    // Removing the pending timeout keeps `on_expiry` from running on a destroyed object.
    if (expiry_source_ != 0) g_source_remove(expiry_source_);
    for (const gulong handler : {load_handler_, message_handler_}) {
        if (g_signal_handler_is_connected(view_, handler)) g_signal_handler_disconnect(view_, handler);
    }
}

void PayloadTransfer::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // Only a committed load counts. For example, a reply to a request made in load 3 meets
    // `page_load_` 4 after a reload and gets `gone_page_refusal`.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto& transfer = *static_cast<PayloadTransfer*>(self);
    ++transfer.page_load_;
    transfer.pending_.forget_all();
}

gboolean PayloadTransfer::on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
    const std::string_view kind = webkit_user_message_get_name(message);
    // Returning FALSE for other names lets other handlers of the signal see them.
    if (kind != web_process::take_message && kind != web_process::send_message) return FALSE;
    static_cast<PayloadTransfer*>(self)->receive(message, kind);
    return TRUE;
}

void PayloadTransfer::receive(WebKitUserMessage* message, std::string_view kind) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    const char* address = webkit_web_view_get_uri(view_);
    // The name is honoured only while the view still shows the host's own content.
    const bool from_host_page = address != nullptr && common::is_host_content(address);
    if (!from_host_page || parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
        reply_with(message, nullptr);
        return;
    }
    const auto wanted =
        kind == web_process::take_message ? PendingPayloads::Kind::answer : PendingPayloads::Kind::upload_ticket;
    // `take` erases the entry before any check, so a name asked for with the wrong message kind is
    // spent all the same.
    auto payload = pending_.take(g_variant_get_string(parameters, nullptr), Clock::now());
    if (!payload || payload->kind != wanted) {
        reply_with(message, nullptr);
        return;
    }
    if (wanted == PendingPayloads::Kind::answer) {
        reply_with(message, &payload->reply);
        return;
    }
    // Only an upload reaches this point: its ticket carries no text, and the request arrives as
    // the message's file descriptors.
    const auto parts = request_parts(message);
    if (!parts) {
        reply_with(message, nullptr);
        return;
    }
    std::vector<std::string_view> bare_texts;
    // `request_parts` returned at least one part, so `front` is the JSON text and the rest are
    // bare arguments. These views live only until `receive` returns.
    for (auto part = parts->begin() + 1; part != parts->end(); ++part) bare_texts.push_back(part->text());
    // The extra reference keeps the message alive until the asynchronous reply is sent, and
    // `GObjectUnref` drops it when the last copy of the lambda goes.
    const std::shared_ptr<WebKitUserMessage> asked(WEBKIT_USER_MESSAGE(g_object_ref(message)), common::GObjectUnref{});
    route_(parts->front().text(), bare_texts,
           Responder(std::make_unique<MainThreadReply>([asked](PageReply reply) { reply_with(asked.get(), &reply); })));
}

std::string PayloadTransfer::carry(PageReply reply, std::uint64_t load) {
    // The page that made the request has been replaced, so nothing is kept for it.
    if (load != page_load_) return gone_page_refusal;
    // A bare reply always waits under a name, whatever its size; a plain one travels inline up to
    // `large_message_bytes`.
    if (!reply.bare && reply.text.size() <= large_message_bytes) return std::move(reply.text);
    // The page receives `{"payload":"<name>"}` and fetches the text by that name.
    return R"({"payload":")" + keep({PendingPayloads::Kind::answer, std::move(reply)}) + R"("})";
}

std::string PayloadTransfer::open_upload() { return keep({PendingPayloads::Kind::upload_ticket, {}}); }

std::string PayloadTransfer::keep(PendingPayloads::Payload payload) {
    const auto now = Clock::now();
    std::string name = pending_.keep(std::move(payload), now);
    // A running timer already points at an earlier deadline, because a new entry's deadline of now
    // plus `lifetime` is never earlier than any kept before it.
    if (expiry_source_ == 0) expire_at(now + PendingPayloads::lifetime);
    return name;
}

void PayloadTransfer::expire_at(Clock::time_point when) {
    // Rounding up keeps the timer from firing before the deadline. For example, 29.9994 s becomes
    // 30000 ms.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
    // A deadline already past gives a zero wait rather than a negative one.
    expiry_source_ = g_timeout_add(static_cast<guint>(std::max<long long>(wait.count(), 0)), on_expiry, this);
}

gboolean PayloadTransfer::on_expiry(gpointer self) {
    auto& transfer = *static_cast<PayloadTransfer*>(self);
    // Returning `G_SOURCE_REMOVE` ends this source, so its id is cleared before `expire_at` may
    // store a new one.
    transfer.expiry_source_ = 0;
    if (const auto next = transfer.pending_.forget_expired(Clock::now())) transfer.expire_at(*next);
    return G_SOURCE_REMOVE;
}

}  // namespace studara::bridge
