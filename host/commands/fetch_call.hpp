#pragma once
#include "commands/command_result.hpp"
#include "commands/web_url.hpp"

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace studara::commands {

inline constexpr std::chrono::seconds REQUEST_TIMEOUT{10};
inline constexpr int MAX_REDIRECTS = 10;
inline constexpr const char* BROWSER_USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/91.0.4472.124 "
    "Safari/537.36";

// One fetch_url_content call: the address checks, one GET per hop with redirects
// followed here (each target checked before it is contacted), the whole call within
// REQUEST_TIMEOUT, and the decoded answer. The owner runs each transfer in a curl
// multi handle; the call never runs two transfers at once.
class FetchCall {
public:
    using Callback = std::function<void(CommandResult)>;

    FetchCall(std::string address, Callback done);
    FetchCall(const FetchCall&) = delete;
    FetchCall& operator=(const FetchCall&) = delete;
    ~FetchCall();

    // Checks the address and prepares the first transfer. False when the call has
    // already answered (a refused address).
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
    void answer(CommandResult result);

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t take_header(std::string_view line);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);

    std::string address_;
    Callback done_;
    std::chrono::steady_clock::time_point deadline_;
    std::optional<WebUrl> url_;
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

}  // namespace studara::commands
