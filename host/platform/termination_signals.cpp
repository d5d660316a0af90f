#include "platform/termination_signals.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

namespace studara::platform {

namespace {

gboolean end_main_loop(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

void end_main_loop_on_termination_signals() {
    g_unix_signal_add(SIGINT, end_main_loop, nullptr);
    g_unix_signal_add(SIGTERM, end_main_loop, nullptr);
}

}  // namespace studara::platform
