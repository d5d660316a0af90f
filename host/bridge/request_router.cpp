/*
 * Routes each request by its name. A name that parses as a facility key must pass the grant check
 * for the request's window label and origin before its facility is called. Every other name goes
 * to the native dispatcher. Whatever finds no handler is rejected through the request's own
 * responder.
 */
#include "bridge/request_router.hpp"

#include "bridge/facility_key.hpp"

#include <utility>

namespace studara::bridge {

RequestRouter::RequestRouter(CommandAllowList grants, Facilities facilities, CommandDispatcher dispatch)
    : grants_(std::move(grants)), facilities_(std::move(facilities)), dispatch_(std::move(dispatch)) {}

void RequestRouter::route(BridgeRequest request) const {
    // dispatch_ may take the request over, so keep what the refusals need.
    const std::string name = request.name;
    const Responder responder = request.responder;
    const auto not_found = [&responder](const std::string& what) {
        responder.reject("Command " + what + " not found");
    };

    // Only facility names are checked against the grants here; other names go to `dispatch_`
    // unchecked.
    if (const auto key = facility_key_of(name)) {
        if (!grants_.allows(*key, request.window_label, request.origin)) {
            responder.reject("Command " + name + " not allowed by ACL");
            return;
        }
        const auto facility = facilities_.find(key->facility);
        // An unknown facility and an operation the facility declines are both reported as not
        // found, naming only the operation.
        if (facility == facilities_.end() || !facility->second.get().call(key->operation, request))
            not_found(key->operation);
        return;
    }
    if (!dispatch_(request)) not_found(name);
}

}  // namespace studara::bridge
