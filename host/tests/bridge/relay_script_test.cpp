// The bridge's scripts as the page runs them, in JavaScriptCore, with the web process
// module's conversion of texts and the host's routing behind them: what a text
// becomes at every boundary of its pieces, on the message way and the payload way.
#include "bridge/bridge_message.hpp"
#include "bridge/injected_scripts.hpp"
#include "bridge/page_requests.hpp"
#include "common/gobject_ptr.hpp"
#include "common/sealed_text.hpp"
#include "tests/bridge/recorded_answers.hpp"
#include "web_process/page_text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace studara::bridge {
namespace {

// The window's events, the message handler and the payload channel, as the relay
// finds them; handler and channel call the host below.
constexpr const char* window_stand_in = R"(
globalThis.window = globalThis;
const listeners = new Map();
window.addEventListener = (type, listener) => {
  if (!listeners.has(type)) listeners.set(type, []);
  listeners.get(type).push(listener);
};
window.dispatchEvent = (event) => {
  for (const listener of listeners.get(event.type) || []) listener(event);
  return true;
};
globalThis.MessageEvent = class {
  constructor(type, init) { Object.assign(this, { type, data: init.data, lastEventId: init.lastEventId }); }
};
globalThis.performance = { now: () => 0 };
globalThis.setTimeout = (task) => { Promise.resolve().then(task); };
window.webkit = { messageHandlers: { studara: { postMessage: (text) => Promise.resolve(
  JSON.parse(text).name === 'grande' ? '{"payload":"resposta"}' : hostMessage(text)) } } };
window.__studaraPayloads = {
  take: (name, resolve, reject) => { globalThis.taking = { resolve, reject }; },
  append: hostAppend,
  send: hostSend,
};
)";

// Records the text each write was given.
class RecordingFiles final : public Facility {
public:
    // Keeps the data it received and resolves with null, so a successful write ends as "value:
    // null" and its text can be compared afterwards.
    bool call(std::string_view, const BridgeRequest& request) override {
        written.push_back(request.arguments.value("data", ""));
        request.responder.resolve(nullptr);
        return true;
    }
    std::vector<std::string> written;
};

class RelayScript : public ::testing::Test {
protected:
    // Registers the three host functions in the JavaScriptCore context, then evaluates the window
    // globals first and the injected core, fs and relay scripts after them, in that order.
    RelayScript() {
        // this is passed as user data, which JavaScriptCore hands back as the last argument of
        // each C callback; that is how the static functions below reach the fixture.
        const auto function = [this](const char* name, GCallback callback, GType returned, auto... parameters) {
            const common::GObjectPtr<JSCValue> made(jsc_value_new_function(
                context.get(), name, callback, this, nullptr, returned, sizeof...(parameters), parameters...));
            jsc_context_set_value(context.get(), name, made.get());
        };
        function("hostMessage", G_CALLBACK(host_message), G_TYPE_STRING, G_TYPE_STRING);
        // The piece arrives as a JSCValue, so append_page_text does the conversion of the page's
        // text itself.
        function("hostAppend", G_CALLBACK(host_append), G_TYPE_BOOLEAN, G_TYPE_STRING, G_TYPE_INT, JSC_TYPE_VALUE);
        function("hostSend", G_CALLBACK(host_send), G_TYPE_NONE, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
        for (const std::string_view script :
             {std::string_view(window_stand_in), injected::core, injected::fs, injected::relay})
            run(std::string(script));
    }

    // Evaluates source and turns any exception left in the context into a test failure, while
    // still returning the value.
    common::GObjectPtr<JSCValue> run(const std::string& source) {
        common::GObjectPtr<JSCValue> value(jsc_context_evaluate(context.get(), source.c_str(), -1));
        if (JSCException* exception = jsc_context_get_exception(context.get()))
            ADD_FAILURE() << jsc_exception_get_message(exception);
        return value;
    }

    // How the call that `call` starts settles: "value: …" or "error: …".
    std::string outcome_of(const std::string& call) {
        // outcome stays 'unsettled' unless the promise has settled by the time the next evaluation
        // reads it.
        run("globalThis.outcome = 'unsettled'; " + call +
            ".then((value) => { outcome = 'value: ' + JSON.stringify(value); },"
            " (error) => { outcome = 'error: ' + error; });");
        const auto outcome = run("outcome");
        // jsc_value_to_string returns a new allocation, released here with g_free.
        const std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(outcome.get()), &g_free);
        return text.get();
    }

    // The message way: routes the text with no bare texts and returns a g_strdup copy, because the
    // reply is a local string.
    static char* host_message(const char* text, RelayScript* self) { return g_strdup(self->routed(text, {}).c_str()); }

    // A new part is opened only when part equals the count already kept; otherwise the piece goes
    // to the last part. For example, part 0, part 0 and then part 1 give two files, the first
    // holding both early pieces.
    static gboolean host_append(const char* ticket, int part, JSCValue* text, RelayScript* self) {
        auto& parts = self->uploads[ticket];
        if (static_cast<std::size_t>(part) == parts.size()) parts.push_back(*common::SealedTextWriter::open());
        // Returns whether append_page_text accepted the piece, and the script receives that
        // boolean.
        return web_process::append_page_text(parts.back(), text);
    }

    // The payload way: each part is sealed and mapped in order, the first is routed as the request
    // text, and the rest are routed as bare texts. The reply goes back through resolve as a
    // one-element array; reject is not called.
    static void host_send(const char* ticket, JSCValue* resolve, JSCValue*, RelayScript* self) {
        std::vector<common::MappedText> mapped;
        for (auto& part : self->uploads[ticket]) {
            // seal consumes the writer, hence the move; the ticket's entry is erased right after
            // the loop.
            const auto file = std::move(part).seal();
            mapped.push_back(*common::MappedText::open(file->get()));
        }
        self->uploads.erase(ticket);
        std::vector<std::string_view> bare;
        // Index 0 is the request itself; parts 1 onward become bare texts in the order they were
        // sent.
        for (std::size_t i = 1; i < mapped.size(); ++i) bare.push_back(mapped[i].text());
        const std::string reply = self->routed(mapped.front().text(), bare);
        const common::GObjectPtr<JSCValue> piece(jsc_value_new_string(self->context.get(), reply.c_str()));
        const common::GObjectPtr<JSCValue> pieces(
            jsc_value_new_array(self->context.get(), JSC_TYPE_VALUE, piece.get(), G_TYPE_NONE));
        // Calls resolve(pieces, false); the returned value is held only so its reference is
        // released.
        const common::GObjectPtr<JSCValue> returned(
            jsc_value_function_call(resolve, JSC_TYPE_VALUE, pieces.get(), G_TYPE_BOOLEAN, FALSE, G_TYPE_NONE));
    }

    std::string routed(std::string_view text, const std::vector<std::string_view>& bare) {
        const auto answers = std::make_shared<testing::RecordedAnswers>();
        requests.route(text, bare, "studara://localhost/index.html", testing::recording_responder(answers));
        // Routes as from the host's index page and encodes the first recorded answer; at throws if
        // nothing was recorded.
        return encode_reply(answers->all().at(0));
    }

    RecordingFiles files;
    RequestRouter router{CommandAllowList::page_grants(), {{"fs", files}}, [](BridgeRequest&) { return false; }};
    PageRequests requests{router, "main", [] { return std::string("bilhete"); }};
    std::map<std::string, std::vector<common::SealedTextWriter>, std::less<>> uploads;
    common::GObjectPtr<JSCContext> context{jsc_context_new()};
};

struct TextCase {
    const char* name;
    const char* expression;  // the text, in the page's script
};

// Pieces of the way up end after 2^20 code units, and every piece is converted on its own.
const TextCase well_formed[] = {
    {"small", "'ação 😀'"},
    {"large", "'x'.repeat(70000) + 'ação'"},
    {"a pair across a piece's end", "'a'.repeat(2 ** 20 - 1) + '😀' + 'b'.repeat(10)"},
    {"a pair at the very end", "'a'.repeat(2 ** 20 + 7) + '😀'"},
};

// Each text holds one unpaired surrogate: inside a single piece, early in the first of three, as
// the last code unit of a piece, as the first of the next, at the very end, or as a low unit
// before a high one.
const TextCase lone_surrogates[] = {
    {"small", "'x'.repeat(100) + '\\uD800' + 'y'.repeat(10)"},
    {"large", "'x'.repeat(70000) + '\\uD800' + 'y'.repeat(10)"},
    {"early in the first of three pieces", "'a'.repeat(100) + '\\uDC00' + 'b'.repeat(2 ** 20) + 'c'.repeat(2 ** 20)"},
    {"high, at a piece's end", "'a'.repeat(2 ** 20 - 1) + '\\uD800' + 'b'.repeat(10)"},
    {"low, starting a piece", "'a'.repeat(2 ** 20) + '\\uDC00' + 'b'.repeat(10)"},
    {"high, at the text's end", "'a'.repeat(70000) + '\\uD800'"},
    {"a pair reversed", "'a'.repeat(70000) + '\\uDE00\\uD83D'"},
};

// In 'a'.repeat(2 ** 20 - 1) + '😀', the emoji's high surrogate is the last code unit of the first
// piece and its low one starts the second. The pair must be joined across pieces for the bytes
// written to match.
TEST_F(RelayScript, AWellFormedTextIsWrittenWholeWhereverItsPiecesEnd) {
    for (const auto& [name, expression] : well_formed) {
        files.written.clear();
        EXPECT_EQ(outcome_of(std::string("__HOST__.fs.writeTextFile('/a', ") + expression + ")"), "value: null")
            << name;
        // The expected bytes come from JavaScriptCore's own UTF-8 conversion of the same
        // expression, evaluated again.
        const auto expected = run(std::string("globalThis.expected = ") + expression);
        const common::GBytesPtr bytes(jsc_value_to_string_as_bytes(expected.get()));
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        ASSERT_EQ(files.written.size(), 1u) << name;
        // EXPECT_TRUE over a string_view comparison keeps a failure from printing megabyte-long
        // texts.
        EXPECT_TRUE(files.written[0] == std::string_view(data, size)) << name;
    }
}

// Each case must end with the same rejection text a malformed message gets, wherever the surrogate
// sits among the pieces.
TEST_F(RelayScript, ALoneSurrogateIsRefusedAsInAMessageAndNothingIsWritten) {
    for (const auto& [name, expression] : lone_surrogates) {
        EXPECT_EQ(outcome_of(std::string("__HOST__.fs.writeTextFile('/a', ") + expression + ")"),
                  "error: Pedido ao aplicativo em formato inválido.")
            << name;
    }
    // Checked after all cases: no piece of any refused text, not even those before the bad one,
    // reached the file facility.
    EXPECT_TRUE(files.written.empty());
}

TEST_F(RelayScript, AnAnswerThatCannotBecomeAPageTextIsRefused) {
    // The message handler answers 'grande' with a payload object rather than a result, so the
    // relay asks for the answer through take, which leaves its resolve and reject in taking.
    run("globalThis.outcome = 'unsettled'; __HOST__.core.invoke('grande').then("
        "(value) => { outcome = 'value: ' + value.length; }, (error) => { outcome = 'error: ' + error; });");
    // As the module calls it, once the relay has asked for the answer: what the call throws goes nowhere.
    run("try { taking.resolve(Array(1100).fill('x'.repeat(2 ** 21)), true); } catch {}");
    const auto outcome = run("outcome");
    const std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(outcome.get()), &g_free);
    // The relay must turn a failed conversion into this rejection rather than leave the call
    // unsettled.
    EXPECT_STREQ(text.get(), "error: A resposta do aplicativo não pôde ser lida.");
}

}  // namespace
}  // namespace studara::bridge
