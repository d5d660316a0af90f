#include "bridge/native_command_handlers.hpp"

#include "bridge/worker_pool.hpp"
#include "tests/bridge/recorded_answers.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace studara::bridge {
namespace {

using namespace std::chrono_literals;
using testing::page_request;
using testing::RecordedAnswers;

// A proxy on 127.0.0.1 that takes connections into its backlog and never answers, so
// every fetch through it stays in flight.
class SilentProxy {
public:
    SilentProxy() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket_, 64), 0);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
        for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    }
    SilentProxy(const SilentProxy&) = delete;
    SilentProxy& operator=(const SilentProxy&) = delete;
    ~SilentProxy() {
        unsetenv("http_proxy");
        ::close(socket_);
    }

private:
    int socket_;
};

TEST(NativeCommandHandlers, AFetchTaskThatRunsAfterTheBridgeIsGoneStillHasItsFetcher) {
    const SilentProxy proxy;
    const auto answers = std::make_shared<RecordedAnswers>();
    std::vector<std::function<void()>> queued;
    {
        const auto handlers = native_command_handlers(std::make_shared<commands::UrlFetcher>());
        for (const char* url : {"ftp://pt.wikipedia.org/", "http://pt.wikipedia.org/wiki/X"}) {
            auto request = page_request("fetch_url_content", {{"url", url}}, answers);
            ASSERT_TRUE(dispatch_command(request, handlers,
                                         [&](std::function<void()> task) { queued.push_back(std::move(task)); }));
        }
    }
    for (auto& task : queued) task();
    queued.clear();  // the last owners of the fetcher: the call in flight is abandoned
    const auto all = answers->all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(testing::rejection_of(all[0]), "Only http/https URLs are allowed");
    // The call in flight was dropped with its fetcher, and its caller told so.
    EXPECT_EQ(testing::rejection_of(all[1]), "A operação terminou sem resposta.");
}

TEST(NativeCommandHandlers, ClosingWithFetchesInFlightAbandonsThemCleanly) {
    const SilentProxy proxy;
    const auto answers = std::make_shared<RecordedAnswers>();
    constexpr int fetches = 50;
    std::atomic<int> started = 0;
    {
        // Built and torn down in the order of a page's bridge.
        WorkerPool workers;
        const auto handlers = native_command_handlers(std::make_shared<commands::UrlFetcher>());
        for (int i = 0; i < fetches; ++i) {
            auto request =
                page_request("fetch_url_content", {{"url", "http://pt.wikipedia.org/" + std::to_string(i)}}, answers);
            dispatch_command(request, handlers, [&](std::function<void()> task) {
                workers.run([&started, task = std::move(task)] {
                    task();
                    ++started;
                });
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (started < fetches && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(started, fetches);
    }
    // Every call is cut off with the fetcher, which the last task to end may still hold a moment.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (answers->all().size() < fetches && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    const auto all = answers->all();
    EXPECT_EQ(all.size(), static_cast<std::size_t>(fetches));
    for (const auto& answer : all) EXPECT_TRUE(testing::rejection_of(answer).has_value());
}

}  // namespace
}  // namespace studara::bridge
