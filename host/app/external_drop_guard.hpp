#pragma once

#include <gtk/gtk.h>

namespace studara::app {

// Refuses drags that come from other programs, such as files from the file
// manager, so they never reach the page; drags inside the page go on as usual.
void guard_against_external_drops(GtkWidget* web_view);

}  // namespace studara::app
