#pragma once

#include <webkit2/webkit-web-extension.h>

namespace studara::web_process {

// Gives the relay's world, in the top frame of the host's page only, the way to take
// a large answer from the host and to send a large request up, each as one sealed
// memory file: far cheaper than a script message or a load of the page's scheme,
// whose data WebKit carries over in many small pieces. Frames, other pages and the
// page's own world get nothing.
void offer_payload_channel(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);

}  // namespace studara::web_process
