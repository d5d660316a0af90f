#pragma once

#include <string_view>

// The scripts the bridge injects into every load of the host's page.
namespace studara::bridge::injected {

// In the bridge's own script world: the only way to the host.
extern const std::string_view relay;

// In the page's world, in this order, before the page's own scripts.
extern const std::string_view core;
extern const std::string_view dialog;
extern const std::string_view fs;
extern const std::string_view http;
extern const std::string_view log;
extern const std::string_view shell;
extern const std::string_view link_handler;

}  // namespace studara::bridge::injected
