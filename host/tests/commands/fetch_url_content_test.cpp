#include "commands/fetch_url_content.hpp"

#include "tests/commands/loopback_http_server.hpp"
#include "web/http_get.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <future>

namespace studara::commands {
namespace {

using namespace std::chrono_literals;
using testing::http_response;
using testing::HttpConnection;
using testing::HttpRequest;
using testing::LoopbackHttpServer;

// Location values that a browser's URL parser reads otherwise than a lax one would.
const char* const odd_locations[] = {
    "http:\\\\evil.test\\ok", "http://ev\til.test/ok",
    "javascript:alert(1)",    "http://[zz/",
    "/\\evil.test/ok",        "../page",
};

// Every site is served by a server on 127.0.0.1, reached as the proxy of http://
// addresses: nothing leaves the machine.
void route(const HttpRequest& request, HttpConnection& out) {
    // A path not matched below gets a 500 naming the target, so an unexpected request shows in the
    // answer itself.
    const auto& t = request.target;
    if (t == "/page") {
        out.send(http_response(200, "<title>Ol\xC3\xA1</title>", "Content-Type: text/html; charset=utf-8\r\n"));
    } else if (t == "/missing") {
        out.send(http_response(404, "not here"));
    } else if (t == "/headers") {
        const auto header = [&](const char* name) {
            const auto found = request.headers.find(name);
            return found == request.headers.end() ? std::string{"-"} : found->second;
        };
        out.send(http_response(200, header("user-agent") + "|" + header("accept") + "|" + header("accept-encoding") +
                                        "|" + header("cookie")));
    } else if (t == "/latin1") {
        // One non-ASCII byte under a Latin-1 charset. The test expects it re-encoded as two UTF-8
        // bytes.
        out.send(http_response(200, "caf\xE9", "Content-Type: text/plain; charset=ISO-8859-1\r\n"));
    } else if (t.starts_with("/size/")) {
        // /size/N answers N bytes of 'a', with N read by stoul from the text after "/size/".
        out.send(http_response(200, std::string(std::stoul(t.substr(6)), 'a')));
    } else if (t.starts_with("/chain/")) {
        // /chain/N always redirects to /chain/N+1, so only the fetcher's redirect limit ends the
        // chain.
        const int step = std::stoi(t.substr(7));
        out.send(http_response(302, "", "Location: /chain/" + std::to_string(step + 1) + "\r\n"));
    } else if (t.starts_with("/odd/")) {
        // /odd/i redirects to odd_locations[i]. The body sent with the redirect must never become
        // the answer.
        out.send(http_response(302, "redirect body",
                               std::string{"Location: "} + odd_locations[std::stoi(t.substr(5))] + "\r\n"));
    } else if (t == "/to-plain-site") {
        out.send(http_response(307, "", "Location: http://en.wikipedia.org/page\r\n"));
    } else if (t == "/to-foreign") {
        out.send(http_response(302, "", "Location: http://evil.example/steal\r\n"));
    } else if (t == "/to-ftp") {
        out.send(http_response(302, "", "Location: ftp://pt.wikipedia.org/\r\n"));
    } else if (t.starts_with("/slow/")) {
        // Headers at once, then a byte every 100 ms for as many tenths of a second.
        const int tenths = std::stoi(t.substr(6));
        // Content-Length promises all the bytes up front, so the response is complete only after
        // the last one, about tenths/10 seconds later. The loop also stops once a send fails, as
        // when the client has gone.
        out.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(tenths) + "\r\n\r\n");
        for (int i = 0; i < tenths && out.send("a"); ++i) std::this_thread::sleep_for(100ms);
    } else {
        out.send(http_response(500, "unexpected " + t));
    }
}

// Gives "unparsable" for what parse_web_url refuses, and otherwise the rule's message, or nullopt
// when allowed.
std::optional<std::string> rejection_of(const char* address) {
    const auto url = web::parse_web_url(address);
    if (!url) return "unparsable";
    return fetch_rule_rejection(*url);
}

TEST(FetchRule, AllowsOnlyWebSchemes) {
    for (const char* address :
         {"ftp://pt.wikipedia.org/", "file:///etc/passwd", "mailto:a@pt.wikipedia.org", "ws://pt.wikipedia.org/"})
        EXPECT_EQ(rejection_of(address), "Only http/https URLs are allowed") << address;
    // Scheme and host are compared without regard to case.
    EXPECT_EQ(rejection_of("HTTPS://PT.WIKIPEDIA.ORG/wiki/X"), std::nullopt);
}

TEST(FetchRule, AllowsEachListedHostAndItsSubDomainsOnly) {
    // For each allowed entry: port, query and fragment do not matter, and a deeper subdomain
    // passes. The parent domain is refused, as is a name that merely ends with the entry's text
    // and the entry followed by another suffix.
    for (const auto host : ALLOWED_HOSTS) {
        const std::string entry{host};
        EXPECT_EQ(rejection_of(("https://" + entry + ":8443/x?y#z").c_str()), std::nullopt) << entry;
        EXPECT_EQ(rejection_of(("http://a.b." + entry + "/").c_str()), std::nullopt) << entry;
        // The parent is the text after the first dot, so "a.b.c" gives "b.c". An entry with no dot
        // would give npos+1, that is 0, and so the whole entry.
        const std::string parent = entry.substr(entry.find('.') + 1);
        EXPECT_EQ(rejection_of(("https://" + parent + "/").c_str()),
                  "Domain '" + parent + "' is not in the allowed list");
        EXPECT_EQ(rejection_of(("https://evil" + entry + "/").c_str()),
                  "Domain 'evil" + entry + "' is not in the allowed list");
        EXPECT_EQ(rejection_of(("https://" + entry + ".evil.com/").c_str()),
                  "Domain '" + entry + ".evil.com' is not in the allowed list");
    }
}

TEST(FetchRule, NeverAllowsAnIpAddress) {
    EXPECT_EQ(rejection_of("http://127.0.0.1/"), "Domain '127.0.0.1' is not in the allowed list");
    // The host is normalized before the check: 0x7f is 127, and a final part of 1 fills the
    // remaining three bytes, giving 127.0.0.1.
    EXPECT_EQ(rejection_of("http://0x7f.1/"), "Domain '127.0.0.1' is not in the allowed list");
    EXPECT_EQ(rejection_of("http://[::1]/"), "Domain '[::1]' is not in the allowed list");
}

std::string answered_text(const CommandResult& result) {
    if (auto* error = std::get_if<CommandError>(&result)) return "rejected: " + error->message;
    return std::get<nlohmann::json>(result).get<std::string>();
}

TEST(ResponseTextAnswer, HoldsTheDecodedTextToTheLimit) {
    // The 512000-byte limit applies after decoding. 300000 bytes of windows-1252 become 600000
    // UTF-8 bytes and are refused. 1000000 bytes of UTF-16 become 500000 'x' and pass.
    EXPECT_EQ(answered_text(response_text_answer(std::string(512000, 'a'), std::nullopt)).size(), 512000u);
    EXPECT_EQ(answered_text(response_text_answer(std::string(512001, 'a'), std::nullopt)),
              "rejected: Response too large");
    EXPECT_EQ(answered_text(response_text_answer(std::string(300000, '\xE9'), "text/html; charset=windows-1252")),
              "rejected: Response too large");
    std::string utf16(1000000, '\0');
    // Each pair holds 'x' then a zero byte. One 'x' per pair is expected, so a bare utf-16 label
    // is read as little-endian.
    for (std::size_t i = 0; i < utf16.size(); i += 2) utf16[i] = 'x';
    EXPECT_EQ(answered_text(response_text_answer(utf16, "text/html; charset=utf-16")), std::string(500000, 'x'));
}

TEST(ResponseTextAnswer, LetsTheByteOrderMarkOverrideTheHeader) {
    // The length 6 keeps the embedded NUL bytes. The leading FF FE wins over the declared charset,
    // and the mark itself is dropped from the answer.
    EXPECT_EQ(answered_text(response_text_answer(std::string("\xFF\xFEo\0i\0", 6), "text/html; charset=iso-8859-1")),
              "oi");
}

TEST(ResponseTextAnswer, FallsBackToUtf8) {
    // An absent charset, an unknown label, an unparsable type and an unclosed quoted charset all
    // fall back to UTF-8. There the invalid last byte becomes the three-byte replacement
    // character.
    for (const char* type : {"text/html", "text/html; charset=no-such-thing", "broken", "text/html; charset=\"utf-16"})
        EXPECT_EQ(answered_text(response_text_answer("\xC3\xA9\xFF", type)), "\xC3\xA9\xEF\xBF\xBD") << type;
    EXPECT_EQ(answered_text(response_text_answer("\xC3\xA9", std::nullopt)), "\xC3\xA9");
}

class FetchUrlContent : public ::testing::Test {
protected:
    // The proxy is set before the fetcher exists. The exclusion and other proxy variables are
    // removed so none of them sends a request around the loopback server.
    FetchUrlContent() {
        setenv("http_proxy", server_.proxy_address().c_str(), 1);
        for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY", "https_proxy", "HTTPS_PROXY"})
            unsetenv(name);
        fetcher_ = std::make_unique<UrlFetcher>();
    }
    // The fetcher is reset in the body, so running calls stop before http_proxy is unset and
    // before server_ is destroyed.
    ~FetchUrlContent() override {
        fetcher_.reset();
        unsetenv("http_proxy");
    }

    std::future<CommandResult> fetch(std::string url) {
        // The promise is shared so the callback keeps it alive for as long as the callback exists.
        // The future is taken before the fetch starts.
        auto answer = std::make_shared<std::promise<CommandResult>>();
        auto future = answer->get_future();
        fetcher_->fetch(std::move(url), [answer](CommandResult result) { answer->set_value(std::move(result)); });
        return future;
    }

    // The answer as a text, or "rejected: " and the rejection.
    std::string outcome(std::string url) {
        auto future = fetch(std::move(url));
        // 20 s is above the body time limit tested below, so a hung call reads "no answer" instead
        // of blocking the suite.
        if (future.wait_for(20s) != std::future_status::ready) return "no answer";
        const auto result = future.get();
        if (auto* error = std::get_if<CommandError>(&result)) return "rejected: " + error->message;
        return std::get<nlohmann::json>(result).get<std::string>();
    }

    // Declared before fetcher_, so the server is built before the constructor body reads
    // proxy_address, and destroyed after the fetcher.
    LoopbackHttpServer server_{route};
    std::unique_ptr<UrlFetcher> fetcher_;
};

TEST_F(FetchUrlContent, RefusesBadAddressesBeforeSendingAnything) {
    const struct {
        const char* url;
        const char* rejection;
    } cases[] = {
        {"pt.wikipedia.org/wiki/Brasil", "rejected: Invalid URL"},
        {"http://", "rejected: Invalid URL"},
        {"http://pt.wikipedia.org:99999/", "rejected: Invalid URL"},
        {"ftp://pt.wikipedia.org/", "rejected: Only http/https URLs are allowed"},
        {"file:///etc/passwd", "rejected: Only http/https URLs are allowed"},
        {"mailto:a@pt.wikipedia.org", "rejected: Only http/https URLs are allowed"},
        {"http://wikipedia.org/", "rejected: Domain 'wikipedia.org' is not in the allowed list"},
        {"http://notpt.wikipedia.org/", "rejected: Domain 'notpt.wikipedia.org' is not in the allowed list"},
        {"http://127.0.0.1/", "rejected: Domain '127.0.0.1' is not in the allowed list"},
    };
    // These include a port past 65535 and a missing host. The empty request log below shows each
    // refusal came before any connection.
    for (const auto& c : cases) EXPECT_EQ(outcome(c.url), c.rejection) << c.url;
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(FetchUrlContent, AnswersThePageWhateverItsStatus) {
    // The server sees the host in lowercase and no fragment. A 404 body is answered like any
    // other.
    EXPECT_EQ(outcome("HTTP://PT.WIKIPEDIA.ORG/page#top"), "<title>Ol\xC3\xA1</title>");
    EXPECT_EQ(outcome("http://x.y.pt.wikipedia.org/missing"), "not here");
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].host, "pt.wikipedia.org");
    EXPECT_EQ(requests[1].host, "x.y.pt.wikipedia.org");
}

TEST_F(FetchUrlContent, SendsTheBrowserUserAgentAndAsksForNoCompression) {
    EXPECT_EQ(outcome("http://developer.mozilla.org/headers"), std::string{web::BROWSER_USER_AGENT} + "|*/*|-|-");
}

TEST_F(FetchUrlContent, DecodesByTheCharsetOfTheResponse) {
    EXPECT_EQ(outcome("http://www.gov.br/latin1"), "caf\xC3\xA9");
}

TEST_F(FetchUrlContent, HoldsTheAnswerToTheSizeLimit) {
    EXPECT_EQ(outcome("http://www.gov.br/size/512000").size(), 512000u);
    EXPECT_EQ(outcome("http://www.gov.br/size/512001"), "rejected: Response too large");
}

TEST_F(FetchUrlContent, FollowsRedirectsWithinTheAllowedSites) {
    // A 307 to another allowed host is followed, and the page it leads to is the answer.
    EXPECT_EQ(outcome("http://pt.wikipedia.org/to-plain-site"), "<title>Ol\xC3\xA1</title>");
    EXPECT_TRUE(server_.was_asked_for("en.wikipedia.org"));
}

TEST_F(FetchUrlContent, NeverContactsARedirectTargetThatBreaksTheRules) {
    EXPECT_EQ(outcome("http://pt.wikipedia.org/to-foreign"),
              "rejected: Domain 'evil.example' is not in the allowed list");
    EXPECT_EQ(outcome("http://pt.wikipedia.org/to-ftp"), "rejected: Only http/https URLs are allowed");
    EXPECT_FALSE(server_.was_asked_for("evil.example"));
    // Only the two first hops reached the server. Neither redirect target was requested.
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(FetchUrlContent, ResolvesRedirectTargetsAsABrowserDoes) {
    // Index by index: the backslashes act as slashes, so the host is evil.test. The tab is removed
    // from the host. javascript: is not a web scheme. "[zz/" is an invalid IPv6 host. "/\" starts
    // a scheme-relative reference to evil.test. "../page" against /odd/5 resolves to /page on the
    // same host.
    const char* const outcomes[] = {
        "rejected: Domain 'evil.test' is not in the allowed list",
        "rejected: Domain 'evil.test' is not in the allowed list",
        "rejected: Only http/https URLs are allowed",
        "rejected: Invalid URL",
        "rejected: Domain 'evil.test' is not in the allowed list",
        "<title>Ol\xC3\xA1</title>",
    };
    for (std::size_t i = 0; i < std::size(outcomes); ++i)
        EXPECT_EQ(outcome("http://pt.wikipedia.org/odd/" + std::to_string(i)), outcomes[i]) << odd_locations[i];
    EXPECT_FALSE(server_.was_asked_for("evil.test"));
}

TEST_F(FetchUrlContent, FollowsTenRedirectsAndRefusesTheEleventh) {
    // /chain/0 leads to /chain/1 ... : ten hops reach /chain/10, whose redirect is one too many.
    EXPECT_EQ(outcome("http://www.google.com/chain/0"),
              "rejected: error following redirect for url (http://www.google.com/chain/10)");
    // Eleven requests: /chain/0 through /chain/10.
    EXPECT_EQ(server_.requests().size(), 11u);
}

TEST_F(FetchUrlContent, FailsWithTheClientTextWhenTheServerIsUnreachable) {
    // http_proxy is changed after the fetcher was built, to port 1 on 127.0.0.1. The expected
    // answer is the client's sending error.
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    EXPECT_EQ(outcome("http://www.youtube.com/page"),
              "rejected: error sending request for url (http://www.youtube.com/page)");
}

TEST_F(FetchUrlContent, RunsCallsSideBySide) {
    const auto start = std::chrono::steady_clock::now();
    // /slow/15 takes about 1.5 s. The quick call must finish within 1 s while the slow one is
    // still pending, which needs the two to run at the same time.
    auto slow = fetch("http://www.scielo.br/slow/15");
    auto quick = fetch("http://www.scielo.br/page");
    ASSERT_EQ(quick.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(slow.wait_for(0s), std::future_status::timeout);
    ASSERT_EQ(slow.wait_for(5s), std::future_status::ready);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1400ms);
    EXPECT_EQ(std::get<nlohmann::json>(slow.get()), std::string(15, 'a'));
}

TEST_F(FetchUrlContent, GivesUpOnABodyThatOutlastsTheTimeLimit) {
    const auto start = std::chrono::steady_clock::now();
    // /slow/150 would take 15 s. The bounds of 9.9 s to 11.5 s expect the fetcher to give up at
    // about 10 s, in the middle of the body.
    EXPECT_EQ(outcome("http://pubmed.ncbi.nlm.nih.gov/slow/150"),
              "rejected: request or response body error for url (http://pubmed.ncbi.nlm.nih.gov/slow/150)");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 9900ms);
    EXPECT_LT(elapsed, 11500ms);
}

TEST_F(FetchUrlContent, AbandonsRunningCallsWhenDestroyed) {
    bool answered = false;
    // /slow/100 runs about 10 s. Destruction must return within 1 s without calling back, so it
    // abandons the call instead of waiting. The callback, which refers to a local variable,
    // therefore never runs.
    fetcher_->fetch("http://www.scielo.br/slow/100", [&](CommandResult) { answered = true; });
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    fetcher_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace studara::commands
