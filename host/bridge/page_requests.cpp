/*
 * Checks each page request in order: the page's origin, the JSON text, the bare texts beside it,
 * then whether it asks for an upload ticket. What passes goes to the router as a BridgeRequest
 * carrying the window label and the page's origin. Each failing step answers the responder and
 * stops. route wraps the whole sequence, so a thrown exception becomes a rejection with
 * failed_request.
 */
#include "bridge/page_requests.hpp"

#include "bridge/bridge_message.hpp"
#include "common/contained.hpp"
#include "common/host_origin.hpp"

#include <utility>

namespace studara::bridge {

PageRequests::PageRequests(const RequestRouter& router, std::string window_label, UploadOpener open_upload)
    : router_(router), window_label_(std::move(window_label)), open_upload_(std::move(open_upload)) {}

void PageRequests::route(std::string_view text, std::span<const std::string_view> bare_texts, std::string_view page,
                         const Responder& responder) const {
    // An exception unwinding through GLib's frames would end the program; a call that
    // something already answered keeps that answer.
    if (!common::run_contained("pedido da página", [&] { route_unguarded(text, bare_texts, page, responder); }))
        responder.reject(failed_request);
}

void PageRequests::route_unguarded(std::string_view text, std::span<const std::string_view> bare_texts,
                                   std::string_view page, const Responder& responder) const {
    // The origin is checked before parsing, so a foreign page gets the same refusal whatever it
    // sends.
    if (!common::is_host_content(page)) {
        responder.reject("Esta página não tem acesso ao aplicativo.");
        return;
    }
    auto parsed = parse_bridge_message(text);
    if (auto* refusal = std::get_if<commands::CommandError>(&parsed)) {
        responder.answer(std::move(*refusal));
        return;
    }
    auto& request = std::get<BridgeMessage>(parsed);
    // A refusal from attaching the bare texts is answered, and the request goes no further.
    if (auto refusal = attach_bare_texts(request, bare_texts)) {
        responder.answer(std::move(*refusal));
        return;
    }
    // An upload request is answered here with a new ticket name and never reaches the router.
    if (request.asks_upload) {
        responder.resolve({{"upload", open_upload_()}});
        return;
    }
    // Name and arguments are moved out of the parsed message, which is not used after this.
    router_.route(BridgeRequest{std::move(request.name), std::move(request.arguments), window_label_,
                                common::origin_of(page), responder});
}

}  // namespace studara::bridge
