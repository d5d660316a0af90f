/*
 * Builds the reply sink behind one script message. `MessageHandles` owns references to the
 * message's reply object and its JavaScript context. The sink's callback passes each reply through
 * the carrier and returns the resulting text as a JavaScript string. Sharing the handles keeps
 * both references alive as long as any copy of the callback.
 */
#include "bridge/script_message_reply.hpp"

#include "bridge/main_thread_reply.hpp"

#include <utility>

namespace studara::bridge {

namespace {

class MessageHandles {
public:
    MessageHandles(WebKitScriptMessageReply* reply_to, JSCContext* in_context)
        : reply_(webkit_script_message_reply_ref(reply_to)), context_(JSC_CONTEXT(g_object_ref(in_context))) {}
    MessageHandles(const MessageHandles&) = delete;
    MessageHandles& operator=(const MessageHandles&) = delete;
    ~MessageHandles() {
        g_object_unref(context_);
        webkit_script_message_reply_unref(reply_);
    }

    void deliver(const std::string& text) const {
        // The string is created in the message's own context, and the local reference is dropped
        // once WebKit has been handed the value.
        JSCValue* value = jsc_value_new_string(context_, text.c_str());
        webkit_script_message_reply_return_value(reply_, value);
        g_object_unref(value);
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

}  // namespace

std::unique_ptr<ReplySink> script_message_reply(WebKitScriptMessageReply* reply, JSCContext* context,
                                                ReplyCarrier carry) {
    auto handles = std::make_shared<MessageHandles>(reply, context);
    return std::make_unique<MainThreadReply>([handles = std::move(handles), carry = std::move(carry)](PageReply reply) {
        handles->deliver(carry(std::move(reply)));
    });
}

}  // namespace studara::bridge
