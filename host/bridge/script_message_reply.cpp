#include "bridge/script_message_reply.hpp"

#include "bridge/bridge_message.hpp"
#include "bridge/main_thread.hpp"
#include "common/contained.hpp"

#include <string>
#include <utility>

namespace studara::bridge {

struct ScriptMessageReply::Handles {
    Handles(WebKitScriptMessageReply* reply_to, JSCContext* in_context)
        : reply(webkit_script_message_reply_ref(reply_to)), context(JSC_CONTEXT(g_object_ref(in_context))) {}
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        g_object_unref(context);
        webkit_script_message_reply_unref(reply);
    }

    void deliver(const std::string& text) const {
        JSCValue* value = jsc_value_new_string(context, text.c_str());
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
    }

    WebKitScriptMessageReply* reply;
    JSCContext* context;
};

ScriptMessageReply::ScriptMessageReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : handles_(std::make_shared<Handles>(reply, context)), main_thread_(std::this_thread::get_id()) {}

ScriptMessageReply::~ScriptMessageReply() {
    if (handles_ && std::this_thread::get_id() != main_thread_) run_on_main_thread([handles = std::move(handles_)] {});
}

void ScriptMessageReply::settle(commands::CommandResult result) {
    auto handles = std::move(handles_);
    if (!handles) return;
    std::string text;
    if (!common::run_contained("resposta à página", [&] { text = encode_reply(result); }))
        text = R"({"ok":false,"error":"A resposta do aplicativo não pôde ser montada."})";
    if (std::this_thread::get_id() == main_thread_) handles->deliver(text);
    else run_on_main_thread([handles = std::move(handles), text = std::move(text)] { handles->deliver(text); });
}

}  // namespace studara::bridge
