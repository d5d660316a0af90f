#pragma once

#include "bridge/responder.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace studara::bridge {

// One call from the page: a native command or a facility operation.
struct BridgeRequest {
    std::string name;
    nlohmann::json arguments = nlohmann::json::object();
    std::string window_label;  // filled in by the bridge, never by the page
    std::string origin;        // likewise
    Responder responder;
};

}  // namespace studara::bridge
