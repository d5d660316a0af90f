/*
 * Implements the bridge's window controls for the GTK window holding a WebKit view. A fullscreen
 * request that would change the state creates a self-owning PendingSwitch that waits for a
 * window-state event or a timeout; whichever comes first removes the other, frees the object and
 * runs the caller's callback once. Zoom goes straight to the view.
 */
#include "platform/window_controls_gtk.hpp"

#include "common/contained.hpp"

#include <utility>

namespace studara::platform {

namespace {

// How long a switch may take before the answer goes out anyway (a window
// manager may refuse full screen without saying so).
constexpr guint switch_timeout_ms = 2000;

bool shows_fullscreen(GtkWindow* window) {
    // A missing window, or one not yet realized and so without a GdkWindow, counts as not full
    // screen.
    GdkWindow* surface = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    return surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

// One switch in progress: answers once, when the window reports the wanted
// state or when the time is up.
class PendingSwitch {
public:
    static void start(GtkWindow* window, bool wanted, std::function<void()> done) {
        // Owned by its signal handler and timer until finish() frees it.
        auto* pending = new PendingSwitch(window, wanted, std::move(done));
        // Connected before the request is made, so no reported change can come before the handler
        // exists.
        pending->state_handler_ = g_signal_connect(window, "window-state-event", G_CALLBACK(on_state), pending);
        pending->timeout_ = g_timeout_add(switch_timeout_ms, on_timeout, pending);
        if (wanted) gtk_window_fullscreen(window);
        else gtk_window_unfullscreen(window);
    }

private:
    PendingSwitch(GtkWindow* window, bool wanted, std::function<void()> done)
        : window_(GTK_WINDOW(g_object_ref(window))), wanted_(wanted), done_(std::move(done)) {}

    ~PendingSwitch() {
        g_signal_handler_disconnect(window_, state_handler_);
        g_object_unref(window_);
    }

    static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
        auto* pending = static_cast<PendingSwitch*>(data);
        const bool fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        // Events for other state changes, such as maximizing, leave the wait running; FALSE lets
        // other handlers see every event.
        if (fullscreen == pending->wanted_) {
            g_source_remove(pending->timeout_);
            finish(pending);
        }
        return FALSE;
    }

    static gboolean on_timeout(gpointer data) {
        finish(static_cast<PendingSwitch*>(data));
        // The source is spent by returning G_SOURCE_REMOVE, so finish must not remove it again.
        return G_SOURCE_REMOVE;
    }

    static void finish(PendingSwitch* pending) {
        // Taken out before the object is freed, so the callback runs after the handler is
        // disconnected and cannot reach this switch again.
        auto done = std::move(pending->done_);
        delete pending;
        common::run_contained("tela cheia", done);
    }

    GtkWindow* window_;
    bool wanted_;
    std::function<void()> done_;
    gulong state_handler_ = 0;
    guint timeout_ = 0;
};

}  // namespace

WindowControlsGtk::WindowControlsGtk(WebKitWebView* view) : view_(view) {}

GtkWindow* WindowControlsGtk::window() const {
    // The toplevel of a view not yet in a window is not a GtkWindow, so the result is null.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

bool WindowControlsGtk::is_fullscreen() const { return shows_fullscreen(window()); }

void WindowControlsGtk::set_fullscreen(bool fullscreen, std::function<void()> done) {
    GtkWindow* target = window();
    // No window, or already in the wanted state: no state event would come, so the answer goes out
    // at once.
    if (target == nullptr || shows_fullscreen(target) == fullscreen) {
        done();
        return;
    }
    PendingSwitch::start(target, fullscreen, std::move(done));
}

// The factor goes to WebKit unchanged; 1.0 is normal size.
void WindowControlsGtk::set_zoom(double factor) { webkit_web_view_set_zoom_level(view_, factor); }

}  // namespace studara::platform
