/*
 * Connects one web view's page to the request router. The relay script runs in its own script
 * world, and page scripts run in the default world. Both are injected at document start into the
 * top frame of host-origin pages only. The reply-capable message handler is registered in the
 * relay's world. Each message becomes a `Responder` whose reply goes through
 * `PayloadTransfer::carry`, so a large answer waits under a name. Uploads arriving through the
 * transfer re-enter through `route_text`. Every request is routed with the view's current address.
 */
#include "bridge/script_bridge.hpp"

#include "bridge/bridge_message.hpp"
#include "bridge/injected_scripts.hpp"
#include "bridge/script_message_reply.hpp"
#include "common/host_origin.hpp"
#include "web_process/payload_protocol.hpp"

#include <memory>
#include <utility>

namespace studara::bridge {

namespace {

constexpr const char* handler_name = "studara";

// The allow-list pattern limits injection to addresses under the host origin, and without a world
// name the script runs in the page's default world.
void add_top_frame_script(WebKitUserContentManager* content, std::string_view source, const char* world = nullptr) {
    const std::string host_page_pattern = std::string(common::host_origin) + "/*";
    const char* const host_pages[] = {host_page_pattern.c_str(), nullptr};
    const std::string text(source);
    WebKitUserScript* script =
        world == nullptr
            ? webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, host_pages, nullptr)
            : webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, host_pages, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager holds its own reference to the script, so the local one is dropped.
    webkit_user_script_unref(script);
}

std::string text_of(JSCValue* value) {
    // `jsc_value_to_string` returns an allocated string that `g_free` releases; a null result
    // becomes empty text.
    const std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace

// The upload lambda reads `transfer_` only when it is called, so `requests_` can be built before
// `transfer_`, which is declared after it.
ScriptBridge::ScriptBridge(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
                           const std::vector<std::string>& page_scripts, const RequestRouter& router)
    : view_(view),
      content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))),
      requests_(router, std::move(window_label), [this] { return transfer_->open_upload(); }),
      transfer_(std::make_shared<PayloadTransfer>(
          view, [this](std::string_view text, std::span<const std::string_view> bare_texts,
                       const Responder& responder) { route_text(text, bare_texts, responder); })) {
    const std::string world(web_process::bridge_world);
    add_top_frame_script(content_, injected::relay, world.c_str());
    for (const auto& script : page_scripts) add_top_frame_script(content_, script);

    const std::string signal = std::string("script-message-with-reply-received::") + handler_name;
    // The detailed signal name, suffixed with the handler's name, delivers only this handler's
    // messages.
    handler_id_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, handler_name, world.c_str());
}

ScriptBridge::~ScriptBridge() {
    // Teardown mirrors construction: the handler is unregistered in the same world, the signal is
    // disconnected, and the reference taken in the constructor is dropped.
    webkit_user_content_manager_unregister_script_message_handler_in_world(
        content_, handler_name, std::string(web_process::bridge_world).c_str());
    g_signal_handler_disconnect(content_, handler_id_);
    g_object_unref(content_);
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                  gpointer self) {
    static_cast<const ScriptBridge*>(self)->receive(message, reply);
    return TRUE;
}

void ScriptBridge::receive(JSCValue* message, WebKitScriptMessageReply* reply) const {
    // A large reply waits for the page under a name; none is kept for a page that has gone.
    const std::weak_ptr<PayloadTransfer> transfer = transfer_;
    const Responder responder(script_message_reply(
        reply, jsc_value_get_context(message), [transfer, load = transfer_->page_load()](PageReply reply) {
            const auto alive = transfer.lock();
            return alive ? alive->carry(std::move(reply), load) : PayloadTransfer::gone_page_refusal;
        }));
    // A message that is not a string is routed as empty text, with no bare arguments.
    route_text(jsc_value_is_string(message) ? text_of(message) : std::string(), {}, responder);
}

void ScriptBridge::route_text(std::string_view text, std::span<const std::string_view> bare_texts,
                              const Responder& responder) const {
    const char* address = webkit_web_view_get_uri(view_);
    // A view with no address routes with an empty one.
    requests_.route(text, bare_texts, address != nullptr ? address : "", responder);
}

}  // namespace studara::bridge
