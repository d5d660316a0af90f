#pragma once

#include "assets/asset_table.hpp"

#include <webkit2/webkit2.h>

namespace studara::app {

// Routes every request for the page origin to the page server. The table
// must outlive the web context.
void register_page_scheme(WebKitWebContext* web_context, const assets::AssetTable& assets);

}  // namespace studara::app
