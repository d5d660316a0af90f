#pragma once
#include "web/web_url.hpp"

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace studara::web {

inline constexpr std::chrono::seconds REQUEST_TIMEOUT{10};
inline constexpr int MAX_REDIRECTS = 10;
inline constexpr const char* BROWSER_USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/91.0.4472.124 "
    "Safari/537.36";

// What a GET ends with: the last response's body and Content-Type, or a refusal text
// (the address rule's or the HTTP client's failure text).
struct HttpBody {
    std::string bytes;
    std::optional<std::string> content_type;
};
struct HttpRefusal {
    std::string text;
};
using HttpOutcome = std::variant<HttpBody, HttpRefusal>;

// The refusal text for a redirect target that may not be contacted, or nothing when it
// may; the target is nothing when the Location did not parse, and must then be refused.
using RedirectRule = std::function<std::optional<std::string>(const std::optional<WebUrl>& target)>;

// One GET: a transfer per hop with redirects followed here (each target held to the
// rule before it is contacted), the whole call within REQUEST_TIMEOUT. The owner runs
// each transfer in a curl multi handle; the call never runs two transfers at once.
class HttpGet {
public:
    using Callback = std::function<void(HttpOutcome)>;

    HttpGet(WebUrl url, RedirectRule rule, Callback done);
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;
    ~HttpGet();

    // Prepares the first transfer. False when the call has already answered.
    bool start();
    // The transfer to run now; its CURLOPT_PRIVATE is this call.
    CURL* transfer() const { return transfer_.get(); }
    // Takes the outcome of the transfer that ended. True when another one (a redirect)
    // is ready to run; false once the call has answered.
    bool finish_transfer(CURLcode result);

private:
    struct EasyDeleter {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };

    bool prepare_transfer();
    bool is_redirect() const;
    void answer(HttpOutcome outcome);

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t take_header(std::string_view line);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);

    WebUrl url_;
    RedirectRule rule_;
    Callback done_;
    std::chrono::steady_clock::time_point deadline_;
    int redirects_followed_ = 0;
    std::unique_ptr<CURL, EasyDeleter> transfer_;

    // What the current hop has received.
    long status_ = 0;
    bool headers_complete_ = false;
    std::optional<std::string> content_type_;
    std::optional<std::string> location_;
    // Set when this hop is a redirect: where it leads, or nothing when its Location
    // does not parse.
    std::optional<std::optional<WebUrl>> redirect_;
    std::string body_;
};

}  // namespace studara::web
