/*
 * Shows a modal error dialog with no parent window that names the missing runtime and links to the
 * install page, then blocks in the dialog's own loop until it is answered or closed.
 */
#include "platform/runtime_missing_dialog.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace studara::platform {

void show_runtime_missing_dialog(std::string_view install_page) {
    // A NUL-terminated copy, because the markup formatter needs a C string and a string_view does
    // not promise one.
    const std::string address(install_page);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                               "Could not find the WebKitGTK runtime.");
    gtk_window_set_title(GTK_WINDOW(dialog), "Error");
    // g_markup_printf_escaped escapes markup characters in the address; the result is freed with
    // g_free.
    const std::unique_ptr<gchar, decltype(&g_free)> link(
        g_markup_printf_escaped("Make sure it is installed or download it from <a href=\"%s\">%s</a>", address.c_str(),
                                address.c_str()),
        &g_free);
    gtk_message_dialog_format_secondary_markup(GTK_MESSAGE_DIALOG(dialog), "%s", link.get());
    // The label opens the link with the system's default handler and the dialog stays open.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

}  // namespace studara::platform
