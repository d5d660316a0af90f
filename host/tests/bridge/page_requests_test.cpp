/*
 * Drives PageRequests::route, which takes a request's text, optional bare texts and the sending
 * page's address, through a RequestRouter whose only facility is ThrowingFiles under "fs". Each
 * test reads the single answer the recording responder collected. A facility that throws is
 * answered with failed_request on both the message way and the payload way, and a later call is
 * still answered. A page other than the host's is refused, and an upload request gets the ticket
 * made by the callback given to PageRequests.
 */
#include "bridge/page_requests.hpp"

#include "tests/bridge/recorded_answers.hpp"

#include <gtest/gtest.h>

#include <new>
#include <string_view>
#include <vector>

namespace studara::bridge {
namespace {

using testing::RecordedAnswers;
using testing::rejection_of;

constexpr std::string_view host_page = "studara://localhost/index.html";

// Files whose operations throw for the path "/falha", as running out of memory does,
// and otherwise answer with the length of the text they were given.
class ThrowingFiles final : public Facility {
public:
    bool call(std::string_view, const BridgeRequest& request) override {
        if (request.arguments.value("path", "") == "/falha") throw std::bad_alloc();
        // Answers with the byte length of data: "texto longo" is 5 + 1 + 5 = 11 bytes, the value
        // the third call expects.
        request.responder.resolve(request.arguments.value("data", "").size());
        return true;
    }
};

class PageRequestsTest : public ::testing::Test {
protected:
    commands::CommandResult answer_to(std::string_view text, std::vector<std::string_view> bare = {},
                                      std::string_view page = host_page) {
        const auto answers = std::make_shared<RecordedAnswers>();
        requests.route(text, bare, page, testing::recording_responder(answers));
        const auto all = answers->all();
        // Each route must settle exactly once; the fallback rejection lets the test go on and
        // report a missing answer.
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? commands::CommandResult{commands::CommandError{"no answer"}} : all.front();
    }

    ThrowingFiles files;
    // The final callback returns false for every request, so no native command ever answers and
    // only the "fs" facility can.
    RequestRouter router{CommandAllowList::page_grants(), {{"fs", files}}, [](BridgeRequest&) { return false; }};
    // Every ticket this PageRequests hands out is "bilhete", which the upload test expects to see
    // back.
    PageRequests requests{router, "main", [] { return std::string("bilhete"); }};
};

TEST_F(PageRequestsTest, AThrowOnEitherWayRejectsTheCallAndTheNextOneIsAnswered) {
    // The message way carries the whole request in its text; the payload way carries bare texts beside it.
    EXPECT_EQ(rejection_of(answer_to(R"({"name":"plugin:fs|read_text_file","args":{"path":"/falha"}})")),
              PageRequests::failed_request);
    // "bare" names the argument that the first bare text fills, so data becomes "texto longo"
    // without appearing in the JSON.
    EXPECT_EQ(rejection_of(answer_to(R"({"name":"plugin:fs|write_text_file","args":{"path":"/falha"},"bare":["data"]})",
                                     {std::string_view("texto longo")})),
              PageRequests::failed_request);
    EXPECT_EQ(std::get<nlohmann::json>(answer_to(
                  R"({"name":"plugin:fs|write_text_file","args":{"path":"/a"},"bare":["data"]})", {"texto longo"})),
              11);
}

TEST_F(PageRequestsTest, OnlyTheHostsPageIsServedAndAnUploadGetsItsTicket) {
    EXPECT_EQ(rejection_of(
                  answer_to(R"({"name":"plugin:fs|read_text_file","args":{"path":"/a"}})", {}, "https://example.com/")),
              "Esta página não tem acesso ao aplicativo.");
    // A request of {"upload":true} reaches no facility; the answer is an object whose upload field
    // holds the ticket.
    EXPECT_EQ(std::get<nlohmann::json>(answer_to(R"({"upload":true})")), nlohmann::json({{"upload", "bilhete"}}));
}

}  // namespace
}  // namespace studara::bridge
