/*
 * Makes the web view refuse drags from other programs and leaves drags started in this process to
 * the view. From outside, motion is answered with no allowed action, a drop is finished as failed,
 * and a leave has its emission stopped. For inner drags each handler returns FALSE or does
 * nothing, so the view's own handling runs.
 */
#include "app/external_drop_guard.hpp"

namespace studara::app {

namespace {

// A drag started in this process has a source widget; one from another program has none.
bool from_outside(GdkDragContext* drag) { return gtk_drag_get_source_widget(drag) == nullptr; }

gboolean refuse_motion(GtkWidget*, GdkDragContext* drag, gint, gint, guint time, gpointer) {
    if (!from_outside(drag)) return FALSE;
    gdk_drag_status(drag, static_cast<GdkDragAction>(0), time);
    return TRUE;
}

gboolean refuse_drop(GtkWidget*, GdkDragContext* drag, gint, gint, guint time, gpointer) {
    if (!from_outside(drag)) return FALSE;
    gtk_drag_finish(drag, FALSE, FALSE, time);
    return TRUE;
}

void ignore_leave(GtkWidget* widget, GdkDragContext* drag, guint, gpointer) {
    if (from_outside(drag)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

}  // namespace

void guard_against_external_drops(GtkWidget* web_view) {
    g_signal_connect(web_view, "drag-motion", G_CALLBACK(refuse_motion), nullptr);
    g_signal_connect(web_view, "drag-drop", G_CALLBACK(refuse_drop), nullptr);
    g_signal_connect(web_view, "drag-leave", G_CALLBACK(ignore_leave), nullptr);
}

}  // namespace studara::app
