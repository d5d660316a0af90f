#pragma once
#include "commands/command_result.hpp"

#include <functional>
#include <memory>
#include <string>

namespace studara::commands {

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
    class Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace studara::commands
