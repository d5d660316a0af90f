#pragma once

#include "common/gobject_ptr.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

namespace studara::app {

// The page's last moment before its window goes: a close request first dispatches the window event
// `studara:window-closing` in the page, so that it can store what it still holds, and destroys the
// window once the page has answered, or once `bound` has passed when the page does not answer.
class PageFarewell {
public:
    PageFarewell(GtkWindow* window, WebKitWebView* view, std::chrono::milliseconds bound);
    ~PageFarewell();

    PageFarewell(const PageFarewell&) = delete;
    PageFarewell& operator=(const PageFarewell&) = delete;

private:
    static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer self);
    static void on_answer(GObject* view, GAsyncResult* result, gpointer self);
    static gboolean on_bound(gpointer self);

    void close_window();

    common::GObjectPtr<GtkWindow> window_;
    common::GObjectPtr<WebKitWebView> view_;
    common::GObjectPtr<GCancellable> answer_;
    std::chrono::milliseconds bound_;
    gulong delete_handler_ = 0;
    guint bound_timer_ = 0;
    bool asked_ = false;
};

}  // namespace studara::app
