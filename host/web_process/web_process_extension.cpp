// The host's module in the web process, which WebKit loads at its start.
#include "web_process/payload_channel.hpp"
#include "web_process/payload_protocol.hpp"

#include <string>

namespace {

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    studara::web_process::offer_payload_channel(world, page, frame);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    // The world of this name is the one the host's relay script runs in.
    WebKitScriptWorld* world =
        webkit_script_world_new_with_name(std::string(studara::web_process::bridge_world).c_str());
    g_signal_connect(world, "window-object-cleared", G_CALLBACK(on_window_object_cleared), nullptr);
    // The extension keeps the world for as long as the process lives.
    g_object_set_data_full(G_OBJECT(extension), "studara-bridge-world", world, g_object_unref);
}
