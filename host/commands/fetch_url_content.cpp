/*
 * Checks fetch_url_content addresses against the scheme and host rules, then hands each allowed
 * one to a TransferLoop as an HttpGet whose redirect targets must pass the same rules. The loop's
 * outcome becomes the command's answer: a refusal's text becomes the rejection, and a body is
 * decoded and held to MAX_RESPONSE_BYTES.
 */
#include "commands/fetch_url_content.hpp"

#include "web/text_decoding.hpp"
#include "web/transfer_loop.hpp"

#include <algorithm>

namespace studara::commands {
namespace {

constexpr const char* invalid_url = "Invalid URL";

bool is_allowed_host(std::string_view host) {
    return std::any_of(ALLOWED_HOSTS.begin(), ALLOWED_HOSTS.end(), [&](std::string_view allowed) {
        // A host matches an allowed name exactly or ends with it after a dot: for
        // "en.wikipedia.org", "m.en.wikipedia.org" passes but "xen.wikipedia.org" does not.
        return host == allowed || (host.size() > allowed.size() && host.ends_with(allowed) &&
                                   host[host.size() - allowed.size() - 1] == '.');
    });
}

std::optional<std::string> redirect_rejection(const std::optional<web::WebUrl>& target) {
    // A Location that did not parse is refused as an invalid address.
    if (!target) return invalid_url;
    return fetch_rule_rejection(*target);
}

CommandResult answer_of(web::HttpOutcome outcome) {
    if (auto* refusal = std::get_if<web::HttpRefusal>(&outcome)) return CommandError{std::move(refusal->text)};
    const auto& body = std::get<web::HttpBody>(outcome);
    return response_text_answer(body.bytes, body.content_type);
}

}  // namespace

std::optional<std::string> fetch_rule_rejection(const web::WebUrl& url) {
    if (url.scheme != "http" && url.scheme != "https") return "Only http/https URLs are allowed";
    // An address given as an IP number is a host of its own, never an allowed name.
    const bool named = url.host_kind == web::WebUrl::HostKind::domain;
    if (!named || !is_allowed_host(url.host)) return "Domain '" + url.host + "' is not in the allowed list";
    return std::nullopt;
}

CommandResult response_text_answer(std::string_view body, std::optional<std::string_view> content_type) {
    std::string text = web::decode_response_body(body, content_type);
    // The limit applies to the decoded text, not to the bytes received.
    if (text.size() > MAX_RESPONSE_BYTES) return CommandError{"Response too large"};
    return nlohmann::json(std::move(text));
}

UrlFetcher::UrlFetcher() : loop_{std::make_unique<web::TransferLoop>()} {}

UrlFetcher::~UrlFetcher() = default;

void UrlFetcher::fetch(std::string url, std::function<void(CommandResult)> done) {
    auto parsed = web::parse_web_url(url);
    // Refused addresses answer at once, on the caller's thread, without reaching the loop.
    if (!parsed) return done(CommandError{invalid_url});
    if (auto rejection = fetch_rule_rejection(*parsed)) return done(CommandError{std::move(*rejection)});
    loop_->submit(std::make_unique<web::HttpGet>(
        std::move(*parsed), redirect_rejection,
        [done = std::move(done)](web::HttpOutcome outcome) { done(answer_of(std::move(outcome))); }));
}

}  // namespace studara::commands
