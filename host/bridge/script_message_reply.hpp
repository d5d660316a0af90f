#pragma once

#include "bridge/bridge_message.hpp"
#include "bridge/responder.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

namespace studara::bridge {

// Turns a reply into the text the message carries (the reply itself, or the
// name it waits under for the page).
using ReplyCarrier = std::function<std::string(PageReply reply)>;

// The page's promise behind one script message, made on the main thread from
// the message signal's reply and value.
std::unique_ptr<ReplySink> script_message_reply(WebKitScriptMessageReply* reply, JSCContext* context,
                                                ReplyCarrier carry);

}  // namespace studara::bridge
