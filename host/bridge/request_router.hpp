#pragma once

#include "bridge/bridge_request.hpp"
#include "bridge/command_allow_list.hpp"
#include "bridge/facility.hpp"

#include <functional>
#include <map>
#include <string>

namespace studara::bridge {

// Sends each request to its facility (after the grant check) or to the
// native commands, and refuses everything else.
class RequestRouter {
public:
    using Facilities = std::map<std::string, std::reference_wrapper<Facility>, std::less<>>;
    using CommandDispatcher = std::function<bool(BridgeRequest&)>;

    RequestRouter(CommandAllowList grants, Facilities facilities, CommandDispatcher dispatch);

    void route(BridgeRequest request) const;

private:
    CommandAllowList grants_;
    Facilities facilities_;
    CommandDispatcher dispatch_;
};

}  // namespace studara::bridge
