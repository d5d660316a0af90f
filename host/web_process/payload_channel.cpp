#include "web_process/payload_channel.hpp"

#include "assets/local_origin.hpp"
#include "common/sealed_text.hpp"
#include "web_process/payload_protocol.hpp"

#include <gio/gunixfdlist.h>

#include <memory>
#include <string>
#include <string_view>

namespace studara::web_process {

namespace {

constexpr const char* unreadable_answer = "A resposta do aplicativo não pôde ser lida.";

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct BytesUnref {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

bool is_host_page(const char* address) {
    if (address == nullptr) return false;
    const std::string_view text(address);
    const std::string_view origin = assets::page_origin;
    return text.substr(0, origin.size()) == origin && (text.size() == origin.size() || text[origin.size()] == '/');
}

// The settling functions of one call's promise, kept until the host answers.
struct PendingCall {
    ObjectPtr<JSCValue> resolve;
    ObjectPtr<JSCValue> reject;
};

void refuse(const PendingCall& call) {
    ObjectPtr<JSCValue> message(jsc_value_new_string(jsc_value_get_context(call.reject.get()), unreadable_answer));
    ObjectPtr<JSCValue> returned(
        jsc_value_function_call(call.reject.get(), JSC_TYPE_VALUE, message.get(), G_TYPE_NONE));
    jsc_context_clear_exception(jsc_value_get_context(call.reject.get()));
}

// The answer's text becomes the page's string in one step, straight from the shared memory.
void on_reply(GObject* page, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    const ObjectPtr<WebKitUserMessage> reply(
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr));
    GUnixFDList* files = reply ? webkit_user_message_get_fd_list(reply.get()) : nullptr;
    const int fd =
        files != nullptr && g_unix_fd_list_get_length(files) == 1 ? g_unix_fd_list_get(files, 0, nullptr) : -1;
    const common::UniqueFd owned(fd);
    const auto mapped = fd >= 0 ? common::MappedText::open(fd) : std::nullopt;
    if (!mapped) {
        refuse(*call);
        return;
    }
    GVariant* parameters = webkit_user_message_get_parameters(reply.get());
    const bool bare = parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE_BOOLEAN) &&
                      g_variant_get_boolean(parameters);
    JSCContext* context = jsc_value_get_context(call->resolve.get());
    const std::unique_ptr<GBytes, BytesUnref> bytes(g_bytes_new_static(mapped->text().data(), mapped->text().size()));
    ObjectPtr<JSCValue> text(jsc_value_new_string_from_bytes(context, bytes.get()));
    // resolve(text, bare): a bare text is an answer itself, any other the host's JSON reply.
    ObjectPtr<JSCValue> returned(
        jsc_value_function_call(call->resolve.get(), JSC_TYPE_VALUE, text.get(), G_TYPE_BOOLEAN, bare, G_TYPE_NONE));
    jsc_context_clear_exception(context);
}

void ask_host(WebKitWebPage* page, WebKitUserMessage* message, JSCValue* resolve, JSCValue* reject) {
    auto call = std::make_unique<PendingCall>(PendingCall{ObjectPtr<JSCValue>(JSC_VALUE(g_object_ref(resolve))),
                                                          ObjectPtr<JSCValue>(JSC_VALUE(g_object_ref(reject)))});
    // The callback owns the call from here.
    webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, call.release());
}

void take(const char* name, JSCValue* resolve, JSCValue* reject, gpointer page) {
    if (name == nullptr || !jsc_value_is_function(resolve) || !jsc_value_is_function(reject)) return;
    ask_host(WEBKIT_WEB_PAGE(page),
             webkit_user_message_new(std::string(take_message).c_str(), g_variant_new_string(name)), resolve, reject);
}

void send(const char* ticket, JSCValue* text, JSCValue* resolve, JSCValue* reject, gpointer page) {
    if (ticket == nullptr || !jsc_value_is_string(text) || !jsc_value_is_function(resolve) ||
        !jsc_value_is_function(reject))
        return;
    std::optional<common::UniqueFd> file;
    {
        const std::unique_ptr<GBytes, BytesUnref> bytes(jsc_value_to_string_as_bytes(text));
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        file = common::sealed_text_file({data, size});
    }
    if (!file) {
        refuse(PendingCall{ObjectPtr<JSCValue>(JSC_VALUE(g_object_ref(resolve))),
                           ObjectPtr<JSCValue>(JSC_VALUE(g_object_ref(reject)))});
        return;
    }
    const int fd = file->release();
    const ObjectPtr<GUnixFDList> files(g_unix_fd_list_new_from_array(&fd, 1));
    ask_host(WEBKIT_WEB_PAGE(page),
             webkit_user_message_new_with_fd_list(std::string(send_message).c_str(), g_variant_new_string(ticket),
                                                  files.get()),
             resolve, reject);
}

}  // namespace

void offer_payload_channel(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame) {
    if (!webkit_frame_is_main_frame(frame) || !is_host_page(webkit_frame_get_uri(frame))) return;
    const ObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
    const ObjectPtr<JSCValue> channel(jsc_value_new_object(context.get(), nullptr, nullptr));
    const ObjectPtr<JSCValue> take_function(jsc_value_new_function(context.get(), "take", G_CALLBACK(take), page,
                                                                   nullptr, G_TYPE_NONE, 3, G_TYPE_STRING,
                                                                   JSC_TYPE_VALUE, JSC_TYPE_VALUE));
    const ObjectPtr<JSCValue> send_function(jsc_value_new_function(context.get(), "send", G_CALLBACK(send), page,
                                                                   nullptr, G_TYPE_NONE, 4, G_TYPE_STRING,
                                                                   JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
    const auto fixed = static_cast<JSCValuePropertyFlags>(0);  // neither writable, nor enumerable, nor configurable
    jsc_value_object_define_property_data(channel.get(), "take", fixed, take_function.get());
    jsc_value_object_define_property_data(channel.get(), "send", fixed, send_function.get());
    jsc_value_object_define_property_data(jsc_context_get_global_object(context.get()),
                                          std::string(channel_global).c_str(), fixed, channel.get());
}

}  // namespace studara::web_process
