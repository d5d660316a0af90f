#include "web_process/payload_channel.hpp"

#include "common/gobject_ptr.hpp"
#include "common/host_origin.hpp"
#include "common/sealed_text.hpp"
#include "web_process/page_call.hpp"
#include "web_process/page_text.hpp"
#include "web_process/payload_protocol.hpp"

#include <gio/gunixfdlist.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studara::web_process {

namespace {

constexpr const char* open_uploads_key = "studara-open-uploads";

// Turning text into the page's string costs fresh memory of twice its size, which
// the page waits for: a large text answer becomes a string piece by piece, over
// idle turns of the main loop, so that the page's own work goes on in between.
constexpr std::size_t piece_bytes = std::size_t{2} << 20;
// Pieces go on within a turn up to this long, then let the page have its frame.
constexpr gint64 turn_microseconds = 30000;

// An answer on its way into the page's strings, piece by piece.
struct Delivery {
    PendingCall call;
    common::MappedText text;
    bool bare = false;
    std::size_t done = 0;
    std::vector<common::GObjectPtr<JSCValue>> pieces;
};

// The end of the first `wanted` bytes of `text`, moved back to the start of a character.
std::size_t character_boundary(std::string_view text, std::size_t wanted) {
    if (wanted >= text.size()) return text.size();
    while (wanted > 0 && (static_cast<unsigned char>(text[wanted]) & 0xC0) == 0x80) --wanted;
    return wanted;
}

// resolve(pieces, bare): the answer's text in pieces, in order; a bare text is an
// answer itself, any other the host's JSON reply.
gboolean deliver_piece(gpointer data) {
    auto& delivery = *static_cast<Delivery*>(data);
    JSCContext* context = jsc_value_get_context(delivery.call.resolve.get());
    const gint64 turn_end = g_get_monotonic_time() + turn_microseconds;
    do {
        const std::string_view rest = delivery.text.text().substr(delivery.done);
        // A JSON reply is parsed whole, which the page waits for anyway: pieces would only make it later.
        const std::size_t size = delivery.bare ? character_boundary(rest, piece_bytes) : rest.size();
        const common::GBytesPtr bytes(g_bytes_new_static(rest.data(), size));
        delivery.pieces.emplace_back(jsc_value_new_string_from_bytes(context, bytes.get()));
        delivery.done += size;
        if (delivery.done < delivery.text.text().size() && g_get_monotonic_time() >= turn_end) return G_SOURCE_CONTINUE;
    } while (delivery.done < delivery.text.text().size());
    const std::unique_ptr<GPtrArray, decltype(&g_ptr_array_unref)> list(g_ptr_array_new(), &g_ptr_array_unref);
    for (const auto& piece : delivery.pieces) g_ptr_array_add(list.get(), piece.get());
    const common::GObjectPtr<JSCValue> pieces(jsc_value_new_array_from_garray(context, list.get()));
    resolve(delivery.call, pieces.get(), delivery.bare);
    return G_SOURCE_REMOVE;
}

void on_reply(GObject* page, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    const common::GObjectPtr<WebKitUserMessage> reply(
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr));
    GUnixFDList* files = reply ? webkit_user_message_get_fd_list(reply.get()) : nullptr;
    const int fd =
        files != nullptr && g_unix_fd_list_get_length(files) == 1 ? g_unix_fd_list_get(files, 0, nullptr) : -1;
    const common::UniqueFd owned(fd);
    auto mapped = fd >= 0 ? common::MappedText::open(fd) : std::nullopt;
    // Each byte is at most a code unit of the page's string: only a longer text need be counted.
    if (!mapped || (mapped->text().size() > max_page_string_length &&
                    page_string_length(mapped->text()) > max_page_string_length)) {
        refuse(*call);
        return;
    }
    GVariant* parameters = webkit_user_message_get_parameters(reply.get());
    const bool bare = parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE_BOOLEAN) &&
                      g_variant_get_boolean(parameters);
    auto delivery = std::make_unique<Delivery>(Delivery{std::move(*call), std::move(*mapped), bare, 0, {}});
    if (deliver_piece(delivery.get()) == G_SOURCE_REMOVE) return;
    // The source owns the delivery from here. Idle, so that it never keeps the page's own timers and frames waiting.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, deliver_piece, delivery.release(),
                    [](gpointer finished) { delete static_cast<Delivery*>(finished); });
}

void ask_host(WebKitWebPage* page, WebKitUserMessage* message, JSCValue* resolve, JSCValue* reject) {
    auto call = std::make_unique<PendingCall>(pending_call(resolve, reject));
    // The callback owns the call from here.
    webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, call.release());
}

// The requests of one page being written up piece by piece, each under its ticket:
// its parts in turn (its JSON text, then each bare argument's text).
using OpenUploads = std::map<std::string, std::vector<common::SealedTextWriter>, std::less<>>;

OpenUploads& open_uploads(WebKitWebPage* page) {
    auto* uploads = static_cast<OpenUploads*>(g_object_get_data(G_OBJECT(page), open_uploads_key));
    if (uploads != nullptr) return *uploads;
    auto made = std::make_unique<OpenUploads>();
    uploads = made.get();
    // The page owns its uploads and lets them go with it.
    g_object_set_data_full(G_OBJECT(page), open_uploads_key, made.release(),
                           [](gpointer gone) { delete static_cast<OpenUploads*>(gone); });
    return *uploads;
}

void take(const char* name, JSCValue* resolve, JSCValue* reject, gpointer page) {
    if (name == nullptr || !jsc_value_is_function(resolve) || !jsc_value_is_function(reject)) return;
    ask_host(WEBKIT_WEB_PAGE(page),
             webkit_user_message_new(std::string(take_message).c_str(), g_variant_new_string(name)), resolve, reject);
}

// Adds a piece of text to part `part` of the request under `ticket`: the part being
// written, or the next one; false when it cannot be kept.
gboolean append(const char* ticket, int part, JSCValue* text, gpointer page) {
    if (ticket == nullptr || part < 0 || !jsc_value_is_string(text)) return FALSE;
    auto& parts = open_uploads(WEBKIT_WEB_PAGE(page))[ticket];
    const auto index = static_cast<std::size_t>(part);
    if (index == parts.size()) {
        auto writer = common::SealedTextWriter::open();
        if (!writer) return FALSE;
        parts.push_back(std::move(*writer));
    }
    if (index + 1 != parts.size()) return FALSE;
    return append_page_text(parts.back(), text);
}

// Sends up the request written under `ticket`.
void send(const char* ticket, JSCValue* resolve, JSCValue* reject, gpointer page) {
    if (ticket == nullptr || !jsc_value_is_function(resolve) || !jsc_value_is_function(reject)) return;
    auto& uploads = open_uploads(WEBKIT_WEB_PAGE(page));
    const auto found = uploads.find(std::string_view(ticket));
    std::vector<common::SealedTextWriter> parts;
    if (found != uploads.end()) {
        parts = std::move(found->second);
        uploads.erase(found);
    }
    const common::GObjectPtr<GUnixFDList> files(g_unix_fd_list_new());
    bool sealed = !parts.empty();
    for (auto& part : parts) {
        auto file = std::move(part).seal();
        sealed = sealed && file && g_unix_fd_list_append(files.get(), file->get(), nullptr) >= 0;
    }
    if (!sealed) {
        refuse(pending_call(resolve, reject));
        return;
    }
    ask_host(WEBKIT_WEB_PAGE(page),
             webkit_user_message_new_with_fd_list(std::string(send_message).c_str(), g_variant_new_string(ticket),
                                                  files.get()),
             resolve, reject);
}

}  // namespace

void offer_payload_channel(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame) {
    const char* address = webkit_frame_get_uri(frame);
    if (!webkit_frame_is_main_frame(frame) || address == nullptr || !common::is_host_content(address)) return;
    // A page loaded anew starts no upload of the one before.
    open_uploads(page).clear();
    const common::GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
    const common::GObjectPtr<JSCValue> channel(jsc_value_new_object(context.get(), nullptr, nullptr));
    const common::GObjectPtr<JSCValue> functions[] = {
        common::GObjectPtr<JSCValue>(jsc_value_new_function(context.get(), "take", G_CALLBACK(take), page, nullptr,
                                                            G_TYPE_NONE, 3, G_TYPE_STRING, JSC_TYPE_VALUE,
                                                            JSC_TYPE_VALUE)),
        common::GObjectPtr<JSCValue>(jsc_value_new_function(context.get(), "append", G_CALLBACK(append), page, nullptr,
                                                            G_TYPE_BOOLEAN, 3, G_TYPE_STRING, G_TYPE_INT,
                                                            JSC_TYPE_VALUE)),
        common::GObjectPtr<JSCValue>(jsc_value_new_function(context.get(), "send", G_CALLBACK(send), page, nullptr,
                                                            G_TYPE_NONE, 3, G_TYPE_STRING, JSC_TYPE_VALUE,
                                                            JSC_TYPE_VALUE)),
    };
    const char* const names[] = {"take", "append", "send"};
    // Neither writable, nor enumerable, nor configurable.
    const auto fixed = static_cast<JSCValuePropertyFlags>(0);
    for (std::size_t i = 0; i < std::size(names); ++i)
        jsc_value_object_define_property_data(channel.get(), names[i], fixed, functions[i].get());
    jsc_value_object_define_property_data(jsc_context_get_global_object(context.get()),
                                          std::string(channel_global).c_str(), fixed, channel.get());
}

}  // namespace studara::web_process
