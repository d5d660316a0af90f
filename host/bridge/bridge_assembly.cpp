/*
 * Builds one bridge for each web view and gives the view ownership of it. PageBridge constructs
 * the file scope, dialogs, window controls, the facilities, a worker pool, the native commands,
 * the router, the navigation policy and the script bridge. The router gets the facilities by name,
 * plus a callback that dispatches native commands and hands their work to the pool.
 * attach_page_bridge stores the finished bridge as the view's object data with a destroy function,
 * so the bridge lives exactly as long as the view.
 */
#include "bridge/bridge_assembly.hpp"

#include "bridge/dialog_facility.hpp"
#include "bridge/fs_facility.hpp"
#include "bridge/injected_scripts.hpp"
#include "bridge/native_command_handlers.hpp"
#include "bridge/navigation_policy.hpp"
#include "bridge/script_bridge.hpp"
#include "bridge/shell_facility.hpp"
#include "bridge/window_facility.hpp"
#include "bridge/worker_pool.hpp"
#include "platform/desktop_launcher.hpp"
#include "platform/file_chooser_dialogs.hpp"
#include "platform/window_controls_gtk.hpp"

#include <memory>

namespace studara::bridge {

namespace {

// Answers null on success; a failure message from the launcher becomes the command's error. The
// shell facility and the navigation policy both use it to open a link outside the view.
commands::CommandResult open_on_desktop(const std::string& link) {
    if (auto failure = platform::open_with_default_handler(link)) return commands::CommandError{std::move(*failure)};
    return nlohmann::json(nullptr);
}

// Everything one web view's bridge is made of, in the order it is built.
class PageBridge {
public:
    PageBridge(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
               const std::vector<std::string>& bundles, const CommandAllowList& grants)
        : dialogs_(GTK_WIDGET(view)),
          window_(view),
          shell_(open_on_desktop),
          dialog_facility_(dialogs_, file_scope_),
          fs_facility_(file_scope_),
          window_facility_(window_),
          webview_facility_(window_),
          commands_(native_command_handlers(std::make_shared<commands::UrlFetcher>())),
          router_(grants,
                  {{"shell", shell_},
                   {"dialog", dialog_facility_},
                   {"fs", fs_facility_},
                   {"window", window_facility_},
                   {"webview", webview_facility_}},
                  [this](BridgeRequest& request) {
                      // Each native command goes through dispatch_command with a runner that
                      // queues its task on workers_; both lambdas capture this, so they hold only
                      // while the bridge lives.
                      return dispatch_command(request, commands_,
                                              [this](std::function<void()> task) { workers_.run(std::move(task)); });
                  }),
          navigation_(view, open_on_desktop),
          scripts_(view, content, std::move(window_label), with_link_handler(bundles), router_) {}

private:
    // Takes the bundles by value, so the caller's list stays as it was; the link handler is always
    // appended after them.
    static std::vector<std::string> with_link_handler(std::vector<std::string> bundles) {
        bundles.emplace_back(injected::link_handler);
        return bundles;
    }

    // Members are built in this declaration order, not the initializer list's. file_scope_ must
    // come before the facilities that keep a reference to it, and router_ before scripts_, which
    // is handed it. Destruction runs in reverse, so scripts_ goes first.
    FileScope file_scope_;
    platform::FileChooserDialogs dialogs_;
    platform::WindowControlsGtk window_;
    ShellFacility shell_;
    DialogFacility dialog_facility_;
    FsFacility fs_facility_;
    WindowFacility window_facility_;
    WebviewFacility webview_facility_;
    // The pool abandons running tasks rather than waiting: what they use is theirs.
    WorkerPool workers_;
    NativeCommandHandlers commands_;
    RequestRouter router_;
    NavigationPolicy navigation_;
    ScriptBridge scripts_;
};

// The key under which the view keeps its bridge; attaching again to the same view replaces the
// stored bridge, and GLib frees the earlier one through destroy_page_bridge.
constexpr const char* page_bridge_key = "studara-page-bridge";

void destroy_page_bridge(gpointer bridge) { delete static_cast<PageBridge*>(bridge); }

}  // namespace

std::vector<std::string> page_bundles() {
    return {std::string(injected::core), std::string(injected::dialog), std::string(injected::fs),
            std::string(injected::http), std::string(injected::log),    std::string(injected::shell)};
}

void attach_page_bridge(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
                        const std::vector<std::string>& bundles, const CommandAllowList& grants) {
    auto bridge = std::make_unique<PageBridge>(view, content, std::move(window_label), bundles, grants);
    // The web view owns its bridge from here and frees it when it goes.
    g_object_set_data_full(G_OBJECT(view), page_bridge_key, bridge.release(), destroy_page_bridge);
}

}  // namespace studara::bridge
