/*
 * Builds the page's reply text on whichever thread settles it. The delivery runs on the thread
 * that constructed the object, and a call from any other thread is posted to the main loop.
 */
#include "bridge/main_thread_reply.hpp"

#include "bridge/bridge_message.hpp"
#include "bridge/main_thread.hpp"
#include "common/contained.hpp"

#include <utility>

namespace studara::bridge {

MainThreadReply::MainThreadReply(Delivery deliver)
    : deliver_(std::move(deliver)), main_thread_(std::this_thread::get_id()) {}

MainThreadReply::~MainThreadReply() {
    // What the delivery holds is WebKit's, and is let go of on the main thread too.
    if (deliver_ && std::this_thread::get_id() != main_thread_) run_on_main_thread([deliver = std::move(deliver_)] {});
}

void MainThreadReply::settle(commands::CommandResult result) {
    auto deliver = std::move(deliver_);
    // A moved-from std::function is in an unspecified state, so it is cleared explicitly; later
    // settle calls and the destructor then see no delivery.
    deliver_ = nullptr;
    if (!deliver) return;
    PageReply reply;
    // If building the reply throws, a fixed failure reply is sent instead, so the page's promise
    // is still settled.
    if (!common::run_contained("resposta à página", [&] { reply = reply_for_page(std::move(result)); }))
        reply = {R"({"ok":false,"error":"A resposta do aplicativo não pôde ser montada."})"};
    if (std::this_thread::get_id() == main_thread_) deliver(std::move(reply));
    else
        run_on_main_thread(
            [deliver = std::move(deliver), reply = std::move(reply)]() mutable { deliver(std::move(reply)); });
}

}  // namespace studara::bridge
