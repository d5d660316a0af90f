#include "app/page_farewell.hpp"

namespace studara::app {

namespace {

constexpr char farewell_script[] = "window.dispatchEvent(new Event('studara:window-closing'));";

}  // namespace

PageFarewell::PageFarewell(GtkWindow* window, WebKitWebView* view, std::chrono::milliseconds bound)
    : window_(GTK_WINDOW(g_object_ref(window))),
      view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      answer_(g_cancellable_new()),
      bound_(bound) {
    delete_handler_ = g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
}

PageFarewell::~PageFarewell() {
    // The answer may still come: it finds its request cancelled and leaves this object alone.
    g_cancellable_cancel(answer_.get());
    if (bound_timer_ != 0) g_source_remove(bound_timer_);
    if (delete_handler_ != 0) g_signal_handler_disconnect(window_.get(), delete_handler_);
}

gboolean PageFarewell::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* farewell = static_cast<PageFarewell*>(self);
    // A second request while the page is asked changes nothing: the bound closes the window.
    if (farewell->asked_) return TRUE;
    farewell->asked_ = true;
    farewell->bound_timer_ = g_timeout_add(static_cast<guint>(farewell->bound_.count()), on_bound, farewell);
    webkit_web_view_evaluate_javascript(farewell->view_.get(), farewell_script, -1, nullptr, nullptr,
                                        farewell->answer_.get(), on_answer, farewell);
    return TRUE;
}

void PageFarewell::on_answer(GObject* view, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
        g_object_unref(value);
    }
    // A script error (no page, a page of another kind) is an answer too; only a cancelled request is not.
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (!cancelled) static_cast<PageFarewell*>(self)->close_window();
}

gboolean PageFarewell::on_bound(gpointer self) {
    auto* farewell = static_cast<PageFarewell*>(self);
    farewell->bound_timer_ = 0;
    farewell->close_window();
    return G_SOURCE_REMOVE;
}

void PageFarewell::close_window() {
    if (delete_handler_ == 0) return;
    g_cancellable_cancel(answer_.get());
    if (bound_timer_ != 0) g_source_remove(bound_timer_);
    bound_timer_ = 0;
    g_signal_handler_disconnect(window_.get(), delete_handler_);
    delete_handler_ = 0;
    gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

}  // namespace studara::app
