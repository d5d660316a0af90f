/*
 * Tests routing from a command name to its answer through a RequestRouter built from an allow
 * list, the shell, window and webview facilities, and a fallback to dispatch_command for native
 * commands. The Routing fixture records answers, queues background native work in a deque that
 * answer_to drains so it settles before answers are read, and keeps the links given to the
 * desktop. Tables cover exact rejection texts, each native command's one argument and the links
 * open_url accepts. Other tests cover grants, thrown exceptions, unknown names and two fetches
 * running at once on a WorkerPool.
 */
#include "bridge/native_commands.hpp"
#include "bridge/request_router.hpp"
#include "bridge/shell_facility.hpp"
#include "bridge/window_facility.hpp"
#include "bridge/worker_pool.hpp"
#include "tests/bridge/recorded_answers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>

namespace studara::bridge {
namespace {

using testing::page_request;
using testing::RecordedAnswers;
using testing::rejection_of;

// Changes take effect at once and done is called before returning, so window operations answer
// within route itself.
class StillWindow final : public WindowControls {
public:
    bool is_fullscreen() const override { return fullscreen; }
    void set_fullscreen(bool wanted, std::function<void()> done) override {
        fullscreen = wanted;
        done();
    }
    void set_zoom(double factor) override { zoom = factor; }

    bool fullscreen = false;
    double zoom = 1.0;
};

// Native commands that answer with the name and argument they were called with.
NativeCommandHandlers echoing_commands() {
    // Each handler keeps a copy of its command name, so its answer shows which handler ran and
    // which argument it received.
    const auto echo = [](std::string name) {
        return [name](const std::string& argument, Completion done) {
            done(nlohmann::json{{"command", name}, {"argument", argument}});
        };
    };
    // The NativeCommands cases check that each answer carries its own command name, which catches
    // a handler listed under the wrong command.
    return {echo("open_folder"),       echo("delete_quiz_file"),  echo("get_system_fonts"), echo("read_quiz_directory"),
            echo("fetch_url_content"), echo("store_service_key"), echo("read_service_key"), echo("delete_service_key")};
}

class Routing : public ::testing::Test {
protected:
    // ShellFacility gets a callback that records each link instead of opening it and answers null.
    Routing()
        : shell([this](const std::string& link) -> commands::CommandResult {
              opened.push_back(link);
              return nlohmann::json(nullptr);
          }),
          window_facility(window),
          webview_facility(window) {}

    // A new router for each call; its fallback passes requests on to dispatch_command with a
    // runner that only queues the task.
    RequestRouter router(CommandAllowList grants = CommandAllowList::page_grants()) {
        return RequestRouter(
            std::move(grants), {{"shell", shell}, {"window", window_facility}, {"webview", webview_facility}},
            [this](BridgeRequest& request) {
                return dispatch_command(request, commands,
                                        [this](std::function<void()> task) { background.push_back(std::move(task)); });
            });
    }

    commands::CommandResult answer_to(BridgeRequest request, const RequestRouter& by) {
        by.route(std::move(request));
        // Draining after route returns is what lets a background command settle before answers are
        // counted; tasks queued while draining run as well.
        while (!background.empty()) {
            auto task = std::move(background.front());
            background.pop_front();
            task();
        }
        const auto all = answers->all();
        EXPECT_EQ(all.size(), 1u);
        // With exactly one answer, front and back are the same; the fallback rejection keeps the
        // test running when none came.
        return all.empty() ? commands::CommandResult{commands::CommandError{"no answer"}} : all.back();
    }

    commands::CommandResult answer_to(std::string name, nlohmann::json arguments = nlohmann::json::object()) {
        return answer_to(page_request(std::move(name), std::move(arguments), answers), router());
    }

    // Tests that route more than once replace this record so that each call's single answer is
    // checked on its own.
    std::shared_ptr<RecordedAnswers> answers = std::make_shared<RecordedAnswers>();
    NativeCommandHandlers commands = echoing_commands();
    std::deque<std::function<void()>> background;
    std::vector<std::string> opened;
    StillWindow window;
    ShellFacility shell;
    WindowFacility window_facility;
    WebviewFacility webview_facility;
};

struct RefusalCase {
    const char* name;
    const char* arguments;
    const char* rejection;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << '"' << c.name << " " << c.arguments << '"'; }

class Refusals : public Routing, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, UseTheTextsThePageLogs) {
    const auto& [name, arguments, rejection] = GetParam();
    // Texts must match character for character, including the doubled space after a trailing blank
    // and the double space for an empty name.
    EXPECT_EQ(rejection_of(answer_to(name, nlohmann::json::parse(arguments))), rejection);
}

// Names match exactly: a change of case, a trailing space, an empty name or an unknown plugin is
// not found, while known plugin commands outside the grants are refused by the ACL. Argument
// errors name the missing or mistyped key, and a zoom of 0 is refused by the webview facility's
// own check.
INSTANTIATE_TEST_SUITE_P(
    Texts, Refusals,
    ::testing::Values(RefusalCase{"Open_folder", R"({"path": "/tmp"})", "Command Open_folder not found"},
                      RefusalCase{"READ_QUIZ_DIRECTORY", "{}", "Command READ_QUIZ_DIRECTORY not found"},
                      RefusalCase{"open_folder ", "{}", "Command open_folder  not found"},
                      RefusalCase{"", "{}", "Command  not found"},
                      RefusalCase{"plugin:nothing|open", "{}", "Command plugin:nothing|open not found"},
                      RefusalCase{"plugin:window|close", "{}", "Command plugin:window|close not allowed by ACL"},
                      RefusalCase{"plugin:window|set_title", R"({"value": "x"})",
                                  "Command plugin:window|set_title not allowed by ACL"},
                      RefusalCase{"plugin:fs|scope-app-index", "{}",
                                  "Command plugin:fs|scope-app-index not allowed by ACL"},
                      RefusalCase{"plugin:http|fetch", R"({"url": "http://127.0.0.1/"})",
                                  "Command plugin:http|fetch not allowed by ACL"},
                      RefusalCase{"plugin:log|log", R"({"level": "info", "message": "x"})",
                                  "Command plugin:log|log not allowed by ACL"},
                      RefusalCase{"open_folder", "{}",
                                  "invalid args `path` for command `open_folder`: command open_folder missing "
                                  "required key path"},
                      RefusalCase{"open_folder", R"({"path": 12})",
                                  "invalid args `path` for command `open_folder`: invalid type: integer `12`, "
                                  "expected a string"},
                      RefusalCase{"store_service_key", R"({"value": "k"})",
                                  "invalid args `key` for command `store_service_key`: command store_service_key "
                                  "missing required key key"},
                      RefusalCase{"fetch_url_content", "{}",
                                  "invalid args `url` for command `fetch_url_content`: command fetch_url_content "
                                  "missing required key url"},
                      RefusalCase{"plugin:window|set_fullscreen", R"({"value": "yes"})",
                                  "invalid args `value` for command `set_fullscreen`: invalid type: string "
                                  "\"yes\", expected a boolean"},
                      RefusalCase{"plugin:webview|set_webview_zoom", R"({"value": 0})",
                                  "Fator de zoom inválido: precisa ser um número maior que zero."},
                      RefusalCase{"plugin:webview|set_webview_zoom", "{}",
                                  "invalid args `value` for command `set_webview_zoom`: command set_webview_zoom "
                                  "missing required key value"}));

struct CommandCase {
    const char* name;
    const char* arguments;
    const char* argument_seen;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class NativeCommands : public Routing, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(NativeCommands, RunByExactNameWithTheirOneArgument) {
    const auto& [name, arguments, argument_seen] = GetParam();
    const auto result = answer_to(name, nlohmann::json::parse(arguments));
    // Printing the rejection shows why a command that should have run was refused.
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(result)) << *rejection_of(result);
    EXPECT_EQ(std::get<nlohmann::json>(result), (nlohmann::json{{"command", name}, {"argument", argument_seen}}));
}

// Extra keys are ignored, get_system_fonts and delete_service_key run with an empty argument, and
// read_service_key with a number for key still runs with an empty argument.
INSTANTIATE_TEST_SUITE_P(EightCommands, NativeCommands,
                         ::testing::Values(CommandCase{"open_folder", R"({"path": "/q", "ignored": true})", "/q"},
                                           CommandCase{"delete_quiz_file", R"({"path": "/q/a.json"})", "/q/a.json"},
                                           CommandCase{"get_system_fonts", "{}", ""},
                                           CommandCase{"read_quiz_directory", R"({"path": "/q"})", "/q"},
                                           CommandCase{"fetch_url_content", R"({"url": "https://a.b/"})",
                                                       "https://a.b/"},
                                           CommandCase{"store_service_key", R"({"key": "gsk_1"})", "gsk_1"},
                                           CommandCase{"read_service_key", R"({"key": 5})", ""},
                                           CommandCase{"delete_service_key", "null", ""}));

// Without a url the answer is a rejection, and it arrives only when the queued task runs, not
// during dispatch_command.
TEST_F(Routing, BackgroundCommandsAnswerFromTheirTaskAfterBeingHandled) {
    BridgeRequest request = page_request("fetch_url_content", nlohmann::json::object(), answers);
    const BackgroundRunner queue = [this](std::function<void()> task) { background.push_back(std::move(task)); };
    EXPECT_TRUE(dispatch_command(request, commands, queue));
    EXPECT_TRUE(answers->all().empty());
    ASSERT_EQ(background.size(), 1u);
    background.front()();
    ASSERT_EQ(answers->all().size(), 1u);
    EXPECT_TRUE(rejection_of(answers->all().front()).has_value());
}

TEST_F(Routing, ACommandThatThrowsRejectsInsteadOfEndingTheProgram) {
    // The handler throws bad_alloc, which must become a rejection naming the command instead of
    // escaping.
    const auto throwing = [](const std::string&, Completion) { throw std::bad_alloc(); };
    commands.open_folder = throwing;
    commands.read_quiz_directory = throwing;
    for (const char* name : {"open_folder", "read_quiz_directory"}) {
        const auto recorded = std::make_shared<RecordedAnswers>();
        BridgeRequest request = page_request(name, {{"path", "/tmp"}}, recorded);
        // This runner calls each task at once, so the command has settled by the time
        // dispatch_command returns, whether or not it runs in the background.
        EXPECT_TRUE(dispatch_command(request, commands, [](std::function<void()> task) { task(); }));
        const auto all = recorded->all();
        ASSERT_EQ(all.size(), 1u) << name;
        EXPECT_EQ(rejection_of(all.front()), "O comando " + std::string(name) + " falhou por um erro interno.");
    }
}

TEST_F(Routing, AnUnknownNameLeavesTheRequestToTheCaller) {
    BridgeRequest request = page_request("open_url", nlohmann::json::object(), answers);
    // FAIL in the runner makes any queued task an error: an unknown name must not start background
    // work.
    EXPECT_FALSE(dispatch_command(request, commands, [](std::function<void()>) { FAIL(); }));
    // The request is left unchanged and unanswered, so the caller can still handle it.
    EXPECT_EQ(request.name, "open_url");
    EXPECT_TRUE(answers->all().empty());
}

TEST_F(Routing, GrantsHoldOnlyForWindowMainAndTheHostsContent) {
    // The same command that main may use is refused by the ACL when it comes from a window
    // labelled second.
    BridgeRequest other_window = page_request("plugin:window|is_fullscreen", {}, answers);
    other_window.window_label = "second";
    EXPECT_EQ(rejection_of(answer_to(std::move(other_window), router())),
              "Command plugin:window|is_fullscreen not allowed by ACL");

    answers = std::make_shared<RecordedAnswers>();
    BridgeRequest other_origin = page_request("open_url", {{"path", "https://example.com"}}, answers);
    // open_url from an origin other than the host's is refused before the shell callback sees the
    // link.
    other_origin.origin = "http://127.0.0.1:8000";
    EXPECT_EQ(rejection_of(answer_to(std::move(other_origin), router())), "Command open_url not allowed by ACL");
    EXPECT_TRUE(opened.empty());
}

TEST_F(Routing, AGrantedKeyWithoutAnOperationIsNotFound) {
    // A granted key whose operation WindowFacility lacks is not found, and the message names only
    // the operation part.
    CommandAllowList grants({Grant{FacilityKey{"window", "title"}, {"main"}}});
    EXPECT_EQ(rejection_of(answer_to(page_request("plugin:window|title", {}, answers), router(grants))),
              "Command title not found");
}

TEST_F(Routing, GrantedWindowOperationsActOnTheWindow) {
    // set_fullscreen answers null and changes the window; is_fullscreen then reads the state it
    // left.
    EXPECT_EQ(std::get<nlohmann::json>(answer_to("plugin:window|set_fullscreen", {{"value", true}})), nullptr);
    EXPECT_TRUE(window.fullscreen);
    answers = std::make_shared<RecordedAnswers>();
    EXPECT_EQ(std::get<nlohmann::json>(answer_to("plugin:window|is_fullscreen")), true);
    answers = std::make_shared<RecordedAnswers>();
    EXPECT_EQ(std::get<nlohmann::json>(answer_to("plugin:webview|set_webview_zoom", {{"value", 1.25}})), nullptr);
    EXPECT_DOUBLE_EQ(window.zoom, 1.25);
}

struct OpenUrlCase {
    const char* link;
    bool opened;
};

void PrintTo(const OpenUrlCase& c, std::ostream* out) { *out << '"' << c.link << '"'; }

class OpenUrl : public Routing, public ::testing::WithParamInterface<OpenUrlCase> {};

TEST_P(OpenUrl, HandsOnlyAcceptedLinksToTheDesktop) {
    const auto result = answer_to("open_url", {{"path", GetParam().link}});
    if (GetParam().opened) {
        EXPECT_EQ(std::get<nlohmann::json>(result), nullptr);
        EXPECT_EQ(opened, std::vector<std::string>{GetParam().link});
    } else {
        EXPECT_TRUE(rejection_of(result).has_value());
        EXPECT_TRUE(opened.empty());
    }
}

// Refused cases include a mailto with no address, a host that starts with a dot and a file link;
// only accepted links reach opened.
INSTANTIATE_TEST_SUITE_P(Links, OpenUrl,
                         ::testing::Values(OpenUrlCase{"https://example.com/a", true},
                                           OpenUrlCase{"mailto:ana@example.com", true}, OpenUrlCase{"mailto:", false},
                                           OpenUrlCase{"https://.example.com", false},
                                           OpenUrlCase{"file:///etc/passwd", false}));

TEST(BackgroundCommands, RunAtTheSameTimeAndEachAnswersItsOwnRequest) {
    // The first fetch waits until the second has answered: only possible if
    // neither waits for the other.
    std::promise<void> second_answered;
    auto second_done = second_answered.get_future().share();
    NativeCommandHandlers commands = echoing_commands();
    // The first fetch blocks up to 10 seconds on second_done; if the two ran one after the other,
    // it would time out and answer with an error.
    commands.fetch_url_content = [second_done](const std::string& url, Completion done) {
        if (url == "http://127.0.0.1/first" &&
            second_done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            done(commands::CommandError{"the second fetch never answered"});
            return;
        }
        done(nlohmann::json(url));
    };

    // Fulfils a promise so the test thread can wait for an answer coming from a pool thread. It
    // holds a reference, and the promises are declared before the pool and the requests, so they
    // are destroyed after anything that could still settle into them.
    class SignallingSink final : public ReplySink {
    public:
        SignallingSink(std::promise<commands::CommandResult>& answered) : answered_(answered) {}
        void settle(commands::CommandResult result) override { answered_.set_value(std::move(result)); }

    private:
        std::promise<commands::CommandResult>& answered_;
    };

    std::promise<commands::CommandResult> first_answer;
    std::promise<commands::CommandResult> second_answer;
    WorkerPool pool;
    const BackgroundRunner run = [&pool](std::function<void()> task) { pool.run(std::move(task)); };
    BridgeRequest first{"fetch_url_content",
                        {{"url", "http://127.0.0.1/first"}},
                        "main",
                        "",
                        Responder(std::make_unique<SignallingSink>(first_answer))};
    BridgeRequest second{"fetch_url_content",
                         {{"url", "http://127.0.0.1/second"}},
                         "main",
                         "",
                         Responder(std::make_unique<SignallingSink>(second_answer))};
    // Both requests are queued before either answer is awaited.
    ASSERT_TRUE(dispatch_command(first, commands, run));
    ASSERT_TRUE(dispatch_command(second, commands, run));

    auto second_result = second_answer.get_future();
    // The second answer must arrive while the first fetch is still blocked waiting for it.
    ASSERT_EQ(second_result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(std::get<nlohmann::json>(second_result.get()), "http://127.0.0.1/second");
    // Only now is the first fetch released, and it must then answer with its own url.
    second_answered.set_value();
    auto first_result = first_answer.get_future();
    ASSERT_EQ(first_result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(std::get<nlohmann::json>(first_result.get()), "http://127.0.0.1/first");
}

}  // namespace
}  // namespace studara::bridge
