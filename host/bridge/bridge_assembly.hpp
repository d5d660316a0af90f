#pragma once

#include "bridge/command_allow_list.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace studara::bridge {

// The six bundles injected into the page, in order: core, dialog, fs, http, log, shell.
std::vector<std::string> page_bundles();

// Gives the web view of window `window_label` its bridge: the injected
// scripts, the script message handler with the router, the native commands,
// the facilities with this run's file scope, and the navigation policy. It
// all lives as long as the web view.
void attach_page_bridge(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
                        const std::vector<std::string>& bundles, const CommandAllowList& grants);

}  // namespace studara::bridge
