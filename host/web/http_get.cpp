/*
 * Runs one HTTP GET as a series of curl transfers, one per redirect hop, under one deadline. start
 * prepares the first transfer, and the owner runs each handle returned by transfer(). During a
 * hop, on_header fills per-hop state: status, Content-Type, Location and, once the headers end,
 * redirect_. on_body collects the body unless the hop is a redirect. finish_transfer then either
 * checks the redirect and prepares the next hop, or calls answer, which releases the handle and
 * invokes the callback at most once.
 */
#include "web/http_get.hpp"

#include "common/contained.hpp"
#include "web/http_failure.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace studara::web {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// The value of a header line when its name is `name` (compared without letter case).
std::optional<std::string_view> header_value(std::string_view line, std::string_view name) {
    // `name` must be lower case, since only the line is lowered, and the colon must follow it
    // directly. "Content-Type: text/html" gives "text/html", while "Content-Type : x" does not
    // match.
    if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
    return trimmed(line.substr(name.size() + 1));
}

}  // namespace

HttpGet::HttpGet(WebUrl url, RedirectRule rule, Callback done)
    : url_{std::move(url)},
      rule_{std::move(rule)},
      done_{std::move(done)},
      deadline_{std::chrono::steady_clock::now() + REQUEST_TIMEOUT} {}

HttpGet::~HttpGet() = default;

void HttpGet::answer(HttpOutcome outcome) {
    // The handle is released before the callback runs. The exchange empties done_, so any later
    // answer calls nothing.
    transfer_.reset();
    if (auto done = std::exchange(done_, nullptr))
        common::run_contained("resposta HTTP", [&] { done(std::move(outcome)); });
}

bool HttpGet::start() { return prepare_transfer(); }

bool HttpGet::prepare_transfer() {
    const auto href = url_.href();
    // Each hop gets what is left of the budget: if 3.2 s are used, the next hop has 6800 ms.
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    // A budget already spent is reported like a failed send, against the current address.
    if (remaining.count() <= 0) {
        answer(HttpRefusal{http_failure_text(HttpFailure::sending_request, href)});
        return false;
    }
    transfer_.reset(curl_easy_init());
    if (!transfer_) {
        answer(HttpRefusal{http_failure_text(HttpFailure::builder)});
        return false;
    }
    // Per-hop state is cleared because a redirect reuses this object for the next hop.
    status_ = 0;
    headers_complete_ = false;
    content_type_.reset();
    location_.reset();
    redirect_.reset();
    body_.clear();

    CURL* easy = transfer_.get();
    // The fragment is never sent; url_ keeps it, and the failure texts show href() with it.
    const auto request = url_.href_without_fragment();
    curl_easy_setopt(easy, CURLOPT_URL, request.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, BROWSER_USER_AGENT);
    // Redirects are followed by the call itself, after checking each target.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Nothing is shared between calls.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpGet::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpGet::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Lets the owner find this call again from the easy handle that curl reports as finished.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    return true;
}

bool HttpGet::is_redirect() const {
    constexpr long redirect_statuses[] = {301, 302, 303, 307, 308};
    // A redirect status without a Location header is not a redirect: that response's body is the
    // answer.
    return location_ && std::find(std::begin(redirect_statuses), std::end(redirect_statuses), status_) !=
                            std::end(redirect_statuses);
}

bool HttpGet::finish_transfer(CURLcode result) {
    if (redirect_) {
        // redirects_followed_ counts hops already made, so the eleventh redirect is refused.
        if (redirects_followed_ == MAX_REDIRECTS) {
            answer(HttpRefusal{http_failure_text(HttpFailure::following_redirect, url_.href())});
            return false;
        }
        // The rule sees a target it cannot parse as nothing, and it decides before the new address
        // is contacted.
        if (auto rejection = rule_(*redirect_)) {
            answer(HttpRefusal{std::move(*rejection)});
            return false;
        }
        ++redirects_followed_;
        // The exchange clears redirect_, so the next hop starts without one.
        url_ = **std::exchange(redirect_, std::nullopt);
        return prepare_transfer();
    }
    // Redirects are checked first because on_body returns 0 on a redirect hop, which makes curl
    // end it with an error.
    if (result != CURLE_OK) {
        // A failure once final headers arrived is a body error; one before them is a sending
        // error.
        const auto kind = headers_complete_ ? HttpFailure::body : HttpFailure::sending_request;
        answer(HttpRefusal{http_failure_text(kind, url_.href())});
        return false;
    }
    answer(HttpBody{std::move(body_), std::move(content_type_)});
    return false;
}

std::size_t HttpGet::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    // Nothing may unwind through curl: a failure here ends the transfer as a failed one.
    std::size_t taken = 0;
    common::run_contained("cabeçalho HTTP", [&] {
        // size * count is the whole header line, including its line end.
        taken = static_cast<HttpGet*>(self)->take_header({data, size * count});
    });
    // Returning fewer bytes than given, 0 after a failure, makes curl abort the transfer.
    return taken;
}

std::size_t HttpGet::take_header(std::string_view line) {
    // Takes the code after the first space: "HTTP/1.1 302 Found" and "HTTP/2 302" both give 302.
    if (line.starts_with("HTTP/")) {
        // A new response begins (after an interim 1xx one): forget the previous headers.
        status_ = 0;
        content_type_.reset();
        location_.reset();
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            const auto code = line.substr(space + 1, 3);
            if (code.size() == 3 && std::all_of(code.begin(), code.end(),
                                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                status_ = std::stol(std::string{code});
        }
    } else if (trimmed(line).empty()) {
        // The blank line after an interim 1xx response does not complete the headers.
        if (status_ >= 200) headers_complete_ = true;
        // Resolved as a browser would, against the address that answered.
        if (is_redirect()) redirect_.emplace(resolve_web_url(*location_, url_));
    } else if (auto value = header_value(line, "content-type"); value && !content_type_) {
        content_type_ = std::string{*value};
    } else if (auto target = header_value(line, "location"); target && !location_) {
        location_ = std::string{*target};
    }
    // Taking the whole line lets the transfer go on.
    return line.size();
}

std::size_t HttpGet::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto& call = *static_cast<HttpGet*>(self);
    // The body of a redirect is never read: stopping here ends the hop at once.
    if (call.redirect_) return 0;
    // A body too big to hold ends the transfer as a failed one.
    if (!common::run_contained("corpo HTTP", [&] { call.body_.append(data, size * count); })) return 0;
    return size * count;
}

}  // namespace studara::web
