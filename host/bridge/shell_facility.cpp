/*
 * Implements only the `open` operation. It takes the `path` argument, refuses links that
 * `is_openable_link` rejects, and answers with whatever the launcher returns.
 */
#include "bridge/shell_facility.hpp"

#include "bridge/command_arguments.hpp"
#include "bridge/link_rule.hpp"

#include <utility>

namespace studara::bridge {

ShellFacility::ShellFacility(LinkLauncher launch) : launch_(std::move(launch)) {}

bool ShellFacility::call(std::string_view operation, const BridgeRequest& request) {
    // Returning false sends the router's not-found rejection for any other operation.
    if (operation != "open") return false;

    auto link = take_string_argument(request.arguments, "open", "path");
    if (auto* error = std::get_if<commands::CommandError>(&link)) {
        request.responder.answer(*error);
        // The operation was recognised, so the call reports it handled even though the argument
        // error was the answer.
        return true;
    }
    const std::string& text = std::get<std::string>(link);
    if (!is_openable_link(text)) {
        request.responder.reject("Link recusado: só se abrem endereços http(s), mailto: e tel.");
        return true;
    }
    request.responder.answer(launch_(text));
    return true;
}

}  // namespace studara::bridge
