/*
 * Starts the desktop program and ends the process itself. build_context prepares the application
 * context on a separate thread, and claim_profile makes sure only one copy runs on the profile.
 * Then GTK starts, the web view runtime is checked, and the windows marked for start-up open
 * before the GTK main loop runs. Any start-up failure goes through fail, which prints the message
 * and exits with 101, while a start that defers to an earlier copy exits with 0. When the main
 * loop returns, the process ends through _Exit, so no destructors run.
 */
#include "app/run.hpp"

#include "app/context_thread.hpp"
#include "app/main_window.hpp"
#include "assets/embedded_asset_table.hpp"
#include "platform/profile_folders.hpp"
#include "platform/profile_instance.hpp"
#include "platform/runtime_missing_dialog.hpp"
#include "platform/termination_signals.hpp"
#include "platform/webview_runtime.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace studara::app {

namespace {

// The exit code of every failed start, as run.hpp states.
constexpr int start_up_failure = 101;

[[noreturn]] void fail(std::string_view message) {
    std::cerr << message << std::endl;
    std::exit(start_up_failure);
}

AppContext build_context() {
    auto outcome = build_app_context_on_context_thread(assets::embedded_asset_table());
    if (auto* failure = std::get_if<ContextThreadFailure>(&outcome)) {
        // A thread that could not be created gets its own message; any other failure reports what
        // went wrong while the context was built.
        if (failure->kind == ContextThreadFailure::Kind::thread_not_created) {
            fail("unable to create thread with 8MiB stack: " + failure->description);
        }
        fail("Failed to build the application context: the context thread failed during its creation: " +
             failure->description);
    }
    return std::move(std::get<AppContext>(outcome));
}

// Only one copy runs on a profile: a later start brings that copy's window to the front
// and ends, opening nothing; a start that cannot make sure of that opens nothing either.
std::unique_ptr<platform::ProfileInstance> claim_profile(const AppContext& context) {
    const auto folder = platform::user_web_view_profile(context.identifier).data_folder;
    auto claim = platform::ProfileInstance::claim(folder, context.identifier);
    // Refused means another copy owns the profile or ownership could not be settled, and in either
    // case no window opens here.
    if (auto* refused = std::get_if<platform::ProfileInstance::Refused>(&claim)) {
        using Reason = platform::ProfileInstance::Refused::Reason;
        switch (refused->reason) {
        case Reason::handed_over:
            std::cerr << "O Studara já está aberto com este perfil: a janela dele foi trazida para a frente."
                      << std::endl;
            break;
        case Reason::unreachable:
            std::cerr << "O Studara já está aberto com este perfil (" << folder.string()
                      << ") e, sem um barramento de sessão D-Bus que o alcance, não pode ser chamado: use a janela "
                         "aberta."
                      << std::endl;
            break;
        // fail never returns, so only the two other reasons reach the successful exit below.
        case Reason::unguarded:
            fail("O Studara não pode abrir o perfil (" + folder.string() +
                 "): o arquivo de trava studara.lock não pode ser usado (" + refused->lock_error.message() +
                 ") e, sem um barramento de sessão D-Bus, nada impede uma segunda cópia sobre os mesmos dados. "
                 "Remova o studara.lock da pasta do perfil e abra de novo.");
        }
        std::exit(EXIT_SUCCESS);
    }
    auto instance = std::move(std::get<std::unique_ptr<platform::ProfileInstance>>(claim));
    // Runs when a later start hands over to this copy: each visible top-level window is brought to
    // the front.
    instance->on_activation([](const std::string& startup_id) {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) {
            GtkWindow* window = GTK_WINDOW(item->data);
            if (!gtk_widget_get_visible(GTK_WIDGET(window))) continue;
            // The later start's token is what lets the window system give the window the focus.
            if (!startup_id.empty()) gtk_window_set_startup_id(window, startup_id.c_str());
            gtk_window_present(window);
        }
        // Only the list is freed; the windows it points to stay.
        g_list_free(windows);
    });
    return instance;
}

}  // namespace

void run() {
    const AppContext context = build_context();

    g_set_prgname("studara");  // the window's class, matched by the desktop entry
    g_set_application_name(context.product_name.c_str());
    // The profile is claimed before GTK opens the display, so a second start ends without touching
    // the window system.
    const auto instance = claim_profile(context);
    // Command-line arguments are not read.
    if (!gtk_init_check(nullptr, nullptr)) {
        fail("error while running application: could not initialise GTK: cannot open the display");
    }
    // Checked after GTK is up, since the dialog shown when the runtime is missing needs GTK.
    const bool runtime_found = platform::webview_runtime_available(platform::installed_webview_helper_folder());

    if (!runtime_found) {
        platform::show_runtime_missing_dialog(platform::webview_runtime_install_page);
        fail("Failed to setup app: runtime error: Could not find the webview runtime, make sure it is installed");
    }
    // Holds the opened windows for as long as the main loop runs; only records marked
    // created_at_start are opened, and one failure ends the whole start.
    std::vector<std::unique_ptr<MainWindow>> windows;
    for (const WindowRecord& record : context.windows) {
        if (!record.created_at_start) continue;
        auto opened = MainWindow::open(context, record);
        if (auto* error = std::get_if<std::string>(&opened)) fail("Failed to setup app: " + *error);
        windows.push_back(std::move(std::get<std::unique_ptr<MainWindow>>(opened)));
    }

    // Lives on the stack for the whole main loop and is never destroyed, since the process ends
    // through _Exit.
    platform::TerminationSignals termination_signals;
    gtk_main();

    // The window is gone: end at once, abandoning whatever still runs in the background.
    std::fflush(nullptr);
    // _Exit skips stdio flushing, atexit handlers and destructors, which is why output is flushed
    // by hand just before.
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace studara::app
