#pragma once
#include "commands/command_result.hpp"
#include "web/web_url.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace studara::web {
class TransferLoop;
}

namespace studara::commands {

// The sites whose pages fetch_url_content may read: a biomedical literature index, a
// scientific electronic library, the journals portal of the government, the English and
// the Portuguese encyclopedia, the government portal, a video site, a search engine and
// a documentation site for web developers. A host passes when it is one of these or any
// deeper sub-domain of one.
inline constexpr std::array<std::string_view, 9> ALLOWED_HOSTS{
    "pubmed.ncbi.nlm.nih.gov", "www.scielo.br",    "www.periodicos.capes.gov.br",
    "en.wikipedia.org",        "pt.wikipedia.org", "www.gov.br",
    "www.youtube.com",         "www.google.com",   "developer.mozilla.org",
};

// Largest text that fetch_url_content answers, in bytes of UTF-8.
inline constexpr std::size_t MAX_RESPONSE_BYTES = 500 * 1024;

// The rejection text for an address that may not be fetched (wrong scheme, host not
// allowed), or nothing when it may be.
std::optional<std::string> fetch_rule_rejection(const web::WebUrl& url);

// The answer for a received body: its decoded text, held to MAX_RESPONSE_BYTES
// ("Response too large").
CommandResult response_text_answer(std::string_view body, std::optional<std::string_view> content_type);

// Runs fetch_url_content calls: each reads the text of a page on an allowed site.
// All calls run side by side in one network loop on a thread of the fetcher's own;
// `done` is called on that thread. Destroying the fetcher stops the loop and abandons
// the calls still running (their `done` is never called).
class UrlFetcher {
public:
    UrlFetcher();
    UrlFetcher(const UrlFetcher&) = delete;
    UrlFetcher& operator=(const UrlFetcher&) = delete;
    ~UrlFetcher();

    // Answers the decoded body as a text, or rejects with "Invalid URL", "Only http/https
    // URLs are allowed", "Domain '…' is not in the allowed list", "Response too large" or
    // the HTTP client's failure text.
    void fetch(std::string url, std::function<void(CommandResult)> done);

private:
    std::unique_ptr<web::TransferLoop> loop_;
};

}  // namespace studara::commands
