/*
 * Answers the page's window requests: WindowFacility takes is_fullscreen and set_fullscreen,
 * WebviewFacility takes set_webview_zoom, and both act through one WindowControls. Each call
 * returns false for an operation it does not know, leaving it to another facility, and true once
 * the request is answered or its answer is handed on.
 */
#include "bridge/window_facility.hpp"

#include "bridge/command_arguments.hpp"

#include <cmath>

namespace studara::bridge {

WindowFacility::WindowFacility(WindowControls& window) : window_(window) {}

bool WindowFacility::call(std::string_view operation, const BridgeRequest& request) {
    if (operation == "is_fullscreen") {
        request.responder.resolve(window_.is_fullscreen());
        return true;
    }
    if (operation != "set_fullscreen") return false;

    auto wanted = take_bool_argument(request.arguments, operation, "value");
    if (auto* error = std::get_if<commands::CommandError>(&wanted)) {
        request.responder.answer(*error);
        return true;
    }
    // The responder is copied into the callback, so null is answered only once the switch has
    // ended or been given up.
    window_.set_fullscreen(std::get<bool>(wanted), [responder = request.responder] { responder.resolve(nullptr); });
    return true;
}

WebviewFacility::WebviewFacility(WindowControls& window) : window_(window) {}

bool WebviewFacility::call(std::string_view operation, const BridgeRequest& request) {
    if (operation != "set_webview_zoom") return false;

    auto factor = take_number_argument(request.arguments, operation, "value");
    if (auto* error = std::get_if<commands::CommandError>(&factor)) {
        request.responder.answer(*error);
        return true;
    }
    const double value = std::get<double>(factor);
    // NaN, infinities, zero and negatives are refused: 1.5 passes, while 0 and -2 are rejected.
    if (!std::isfinite(value) || value <= 0) {
        request.responder.reject("Fator de zoom inválido: precisa ser um número maior que zero.");
        return true;
    }
    window_.set_zoom(value);
    request.responder.resolve(nullptr);
    return true;
}

}  // namespace studara::bridge
