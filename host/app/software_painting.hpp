#pragma once

#include <webkit2/webkit2.h>

namespace studara::app {

// Tells the page that the web view paints in software: its root element gets
// data-painting="software" before anything is drawn, and the style sheet then
// draws its shadows without blur, which such a painter would blur again at every frame.
void mark_software_painting(WebKitUserContentManager* content);

}  // namespace studara::app
