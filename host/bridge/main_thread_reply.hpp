#pragma once

#include "bridge/bridge_message.hpp"
#include "bridge/responder.hpp"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace studara::bridge {

// Settles a promise of the page from any thread: the reply's text is written
// where the answer comes, and handed over on the main thread, where WebKit's
// objects live. Made on the main thread.
class MainThreadReply final : public ReplySink {
public:
    // Called at most once, on the main thread, with the reply.
    using Delivery = std::function<void(PageReply reply)>;

    explicit MainThreadReply(Delivery deliver);
    ~MainThreadReply() override;

    MainThreadReply(const MainThreadReply&) = delete;
    MainThreadReply& operator=(const MainThreadReply&) = delete;

    void settle(commands::CommandResult result) override;

private:
    Delivery deliver_;
    std::thread::id main_thread_;
};

}  // namespace studara::bridge
