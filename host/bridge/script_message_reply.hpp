#pragma once

#include "bridge/responder.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <thread>

namespace studara::bridge {

// The page's promise behind one script message. WebKit's objects are only
// ever touched on the main thread, whichever thread settles the promise.
class ScriptMessageReply final : public ReplySink {
public:
    // Made on the main thread, from the message signal's reply and value.
    ScriptMessageReply(WebKitScriptMessageReply* reply, JSCContext* context);
    ~ScriptMessageReply() override;

    void settle(commands::CommandResult result) override;

private:
    struct Handles;
    std::shared_ptr<Handles> handles_;
    std::thread::id main_thread_;
};

}  // namespace studara::bridge
