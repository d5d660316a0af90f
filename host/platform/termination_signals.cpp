#include "platform/termination_signals.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <vector>

namespace studara::platform {

namespace {

// Time between two turns of the close: a dialog answered in one turn may first leave a loop of its own.
constexpr guint turn_ms = 20;

// The program's own windows; dialogs go with the window they belong to. GTK closes only a window
// that is on screen.
std::vector<GtkWindow*> main_windows() {
    std::vector<GtkWindow*> found;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && !gtk_window_get_transient_for(window) &&
            gtk_widget_get_realized(GTK_WIDGET(window)))
            found.push_back(window);
    }
    g_list_free(windows);
    return found;
}

// Lets go of the innermost grab over `window`, if any, and says whether there was one. A dialog is
// closed as Escape closes it, and answers as cancelled; a pop-up (a menu, a list of completions)
// only loses its grab, and goes with the window it belongs to.
bool let_go_of_grab_over(GtkWindow* window) {
    GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(window));
    GtkWidget* top = grab == nullptr ? nullptr : gtk_widget_get_toplevel(grab);
    // A grab within the window itself lets its close request through.
    if (top == nullptr || top == GTK_WIDGET(window)) return false;
    if (GTK_IS_WINDOW(top) && gtk_window_get_window_type(GTK_WINDOW(top)) == GTK_WINDOW_TOPLEVEL)
        gtk_window_close(GTK_WINDOW(top));
    else gtk_grab_remove(grab);
    return true;
}

// Each main window is asked to close as its close box would, so its page gets the same last moment;
// with no such window the loop ends at once. Under a grab GTK drops a window's close request, so the
// grabs are let go of first, the innermost first and one a turn, since a dialog may run a nested loop
// that has to end before the next one goes. Says whether another turn is due.
bool close_a_turn() {
    const std::vector<GtkWindow*> windows = main_windows();
    bool grabbed = false;
    for (GtkWindow* window : windows) grabbed = let_go_of_grab_over(window) || grabbed;
    if (grabbed) return true;
    for (GtkWindow* window : windows) gtk_window_close(window);
    if (windows.empty()) gtk_main_quit();
    return false;
}

}  // namespace

TerminationSignals::TerminationSignals()
    : sources_{g_unix_signal_add(SIGINT, on_signal, this), g_unix_signal_add(SIGTERM, on_signal, this),
               g_unix_signal_add(SIGHUP, on_signal, this)} {}

TerminationSignals::~TerminationSignals() {
    for (const guint source : sources_) g_source_remove(source);
    if (turn_timer_ != 0) g_source_remove(turn_timer_);
}

// The source stays: once it went, GLib would give the signal its default action back, and a second one
// would end the process during the page's last moment.
gboolean TerminationSignals::on_signal(gpointer self) {
    auto* signals = static_cast<TerminationSignals*>(self);
    // Grabs are still being let go of: the turns go on as they are.
    if (signals->turn_timer_ != 0) return G_SOURCE_CONTINUE;
    if (close_a_turn()) signals->turn_timer_ = g_timeout_add(turn_ms, on_turn, signals);
    return G_SOURCE_CONTINUE;
}

gboolean TerminationSignals::on_turn(gpointer self) {
    auto* signals = static_cast<TerminationSignals*>(self);
    if (close_a_turn()) return G_SOURCE_CONTINUE;
    signals->turn_timer_ = 0;
    return G_SOURCE_REMOVE;
}

}  // namespace studara::platform
