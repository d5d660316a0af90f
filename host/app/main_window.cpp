/*
 * Opens the main window: it makes the profile folders, a web context with its own data manager,
 * the page scheme and the web-process module folder, then a web view with settings from the
 * record, placed in a GTK window that a PageFarewell guards. The bridge is installed before the
 * start page load is issued, so its scripts and handler are present for the first document. The
 * returned MainWindow owns the context, the content manager and the farewell; destroying the
 * window ends the GTK main loop.
 */
#include "app/main_window.hpp"

#include "app/bridge_installer.hpp"
#include "app/external_drop_guard.hpp"
#include "app/page_scheme.hpp"
#include "app/software_painting.hpp"
#include "assets/local_origin.hpp"
#include "platform/graphics_device.hpp"
#include "platform/profile_folders.hpp"
#include "platform/web_process_module.hpp"

#include <chrono>

namespace studara::app {

namespace {

// Time the page has to store its work when the window closes; the close stays well within a second.
constexpr std::chrono::milliseconds farewell_bound{500};

// Private browsing gives an ephemeral manager that uses no folders; otherwise data and cache go
// under the profile folders, which open creates beforehand.
common::GObjectPtr<WebKitWebsiteDataManager> make_data_manager(const platform::WebViewProfile& profile,
                                                               bool private_browsing) {
    if (private_browsing)
        return common::GObjectPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
    return common::GObjectPtr<WebKitWebsiteDataManager>(
        webkit_website_data_manager_new("base-data-directory", profile.data_folder.c_str(), "base-cache-directory",
                                        profile.cache_folder.c_str(), nullptr));
}

// The pixbuf wraps the icon's RGBA bytes without copying them, so the icon must outlive it; a row
// is width × 4 bytes, e.g. 128 for a 32-pixel icon.
void set_window_icon(GtkWindow* window, const WindowIcon& icon) {
    GBytes* pixels = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    common::GObjectPtr<GdkPixbuf> image(
        gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
    g_bytes_unref(pixels);
    gtk_window_set_icon(window, image.get());
}

GtkWindow* make_window(const WindowRecord& record, const WindowIcon& icon) {
    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, record.title.c_str());
    // The double sizes are truncated to gint, e.g. 800.0 becomes 800.
    gtk_window_set_default_size(window, static_cast<gint>(record.width), static_cast<gint>(record.height));
    gtk_window_set_position(window, record.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_resizable(window, record.resizable);
    gtk_window_set_deletable(window, record.closable);
    gtk_window_set_decorated(window, record.decorations);
    gtk_window_set_keep_above(window, record.always_on_top);
    gtk_window_set_keep_below(window, record.always_on_bottom);
    if (record.on_all_workspaces) gtk_window_stick(window);
    gtk_window_set_skip_taskbar_hint(window, record.hidden_from_task_bar);
    gtk_window_set_focus_on_map(window, record.focused);
    if (record.maximized) gtk_window_maximize(window);
    if (record.fullscreen) gtk_window_fullscreen(window);
    set_window_icon(window, icon);
    // Reached through PageFarewell, whose close destroys the window.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    return window;
}

}  // namespace

std::variant<std::unique_ptr<MainWindow>, std::string> MainWindow::open(const AppContext& context,
                                                                        const WindowRecord& record) {
    const platform::WebViewProfile profile = platform::user_web_view_profile(context.identifier);
    if (!record.private_browsing) {
        // The folder error becomes the error result; private browsing skips the folders because
        // its manager never uses them.
        if (auto error = platform::create_profile_folders(profile)) return *error;
    }

    std::unique_ptr<MainWindow> main(new MainWindow());
    const auto data_manager = make_data_manager(profile, record.private_browsing);
    // The context takes the data manager it needs, and the local reference goes when open returns.
    main->web_context_.reset(webkit_web_context_new_with_website_data_manager(data_manager.get()));
    register_page_scheme(main->web_context_.get(), context.assets);
    // The module that carries large payloads between the page and the host.
    webkit_web_context_set_web_extensions_directory(main->web_context_.get(),
                                                    platform::web_process_module_folder().c_str());

    main->content_.reset(webkit_user_content_manager_new());
    const bool automated = automation_requested();
    common::GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), record.page_scripts);
    webkit_settings_set_enable_developer_extras(settings.get(), record.developer_tools);
    // Without a GPU, compositing goes through a software GL: it stalls the first frame by a second
    // or more and holds about 100 MiB more than painting in software, which starts like a bare window.
    if (!platform::gpu_render_node_present()) {
        webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        mark_software_painting(main->content_.get());
    }
    // is-controlled-by-automation is a construct-only property, so it has to be given here, at
    // creation.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", main->web_context_.get(),
                                              "user-content-manager", main->content_.get(), "settings", settings.get(),
                                              "is-controlled-by-automation", automated, nullptr));
    if (automated) {
        // automation_target_ is a member, so the pointer handed to the signal handlers stays valid
        // as long as the MainWindow; it also points at context, which must live as long.
        main->automation_target_ = {&context, view};
        allow_automation(main->web_context_.get(), main->automation_target_);
    }
    if (record.native_file_drop) guard_against_external_drops(GTK_WIDGET(view));

    GtkWindow* window = make_window(record, context.default_window_icon);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    // The farewell takes over the window's delete-event, giving the page up to farewell_bound
    // before the window is destroyed.
    main->farewell_ = std::make_unique<PageFarewell>(window, view, farewell_bound);

    install_page_bridge(view, main->content_.get(), context, record);
    // The start page index.html is the root of the page origin.
    webkit_web_view_load_uri(view, std::string(assets::start_page_address).c_str());

    // Shown only after the load is issued, and only for a visible record.
    if (record.visible) gtk_widget_show_all(GTK_WIDGET(window));
    return main;
}

}  // namespace studara::app
