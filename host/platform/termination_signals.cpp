#include "platform/termination_signals.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

namespace studara::platform {

namespace {

// Each main window is asked to close as its close box would, so its page gets the same last
// moment; with no such window the loop ends at once.
gboolean end_main_loop(gpointer) {
    bool asked = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        // GTK closes only a window that is on screen; dialogs go with the window they belong to.
        if (gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL || gtk_window_get_transient_for(window) ||
            !gtk_widget_get_realized(GTK_WIDGET(window)))
            continue;
        gtk_window_close(window);
        asked = true;
    }
    g_list_free(windows);
    if (!asked) gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

void end_main_loop_on_termination_signals() {
    g_unix_signal_add(SIGINT, end_main_loop, nullptr);
    g_unix_signal_add(SIGTERM, end_main_loop, nullptr);
}

}  // namespace studara::platform
