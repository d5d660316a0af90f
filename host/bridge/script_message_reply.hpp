#pragma once

#include "bridge/responder.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

namespace studara::bridge {

// Turns a reply's text into what the message carries (the text itself, or
// where the page fetches it).
using ReplyCarrier = std::function<std::string(std::string reply)>;

// The page's promise behind one script message, made on the main thread from
// the message signal's reply and value.
std::unique_ptr<ReplySink> script_message_reply(WebKitScriptMessageReply* reply, JSCContext* context,
                                                ReplyCarrier carry);

}  // namespace studara::bridge
