#pragma once

#include "bridge/request_router.hpp"
#include "bridge/responder.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace studara::bridge {

// The one way in for what one window's page asks, whether it came as a script
// message or up the payload channel: a request's JSON text and the texts sent
// bare beside it, checked, parsed and routed. Whatever fails on the way, thrown
// or not, rejects the call; nothing of it ends the host.
class PageRequests {
public:
    // A new ticket's name, under which the page sends up one large request.
    using UploadOpener = std::function<std::string()>;

    // Answers a call whose routing threw.
    static constexpr const char* failed_request = "O aplicativo falhou ao atender o pedido.";

    PageRequests(const RequestRouter& router, std::string window_label, UploadOpener open_upload);

    // `page` is the address the window shows now: only the host's own content is served.
    void route(std::string_view text, std::span<const std::string_view> bare_texts, std::string_view page,
               const Responder& responder) const;

private:
    void route_unguarded(std::string_view text, std::span<const std::string_view> bare_texts, std::string_view page,
                         const Responder& responder) const;

    const RequestRouter& router_;
    std::string window_label_;
    UploadOpener open_upload_;
};

}  // namespace studara::bridge
