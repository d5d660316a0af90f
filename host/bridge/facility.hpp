#pragma once

#include "bridge/bridge_request.hpp"

#include <string_view>

namespace studara::bridge {

// A host facility: a set of operations that the page may call once granted.
class Facility {
public:
    virtual ~Facility() = default;

    // Runs the operation, which answers the request; false when the facility
    // has no operation of that name and the request is left untouched.
    virtual bool call(std::string_view operation, const BridgeRequest& request) = 0;
};

}  // namespace studara::bridge
