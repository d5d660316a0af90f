#pragma once
#include "common/contained.hpp"
#include "common/gobject_ptr.hpp"
#include "platform/secret_store.hpp"

#include <gio/gio.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace studara::platform {

// One call to the keyring: answered once, by the keyring or by its bound, whichever
// comes first. The bound runs from when the call is made, while it waits for its turn too.
template <typename Outcome>
class KeyringCall {
public:
    using Callback = std::function<void(Outcome)>;

    // Starts the bound on the thread's default main context, as libsecret answers there.
    static std::shared_ptr<KeyringCall> start(Callback done, std::chrono::milliseconds bound, bool changes_key) {
        auto call = std::shared_ptr<KeyringCall>(
            new KeyringCall(std::move(done), changes_key, std::chrono::steady_clock::now() + bound));
        GSource* timer = g_timeout_source_new(static_cast<guint>(bound.count()));
        g_source_set_callback(timer, &KeyringCall::on_bound, new std::shared_ptr<KeyringCall>(call),
                              [](gpointer data) { delete static_cast<std::shared_ptr<KeyringCall>*>(data); });
        g_source_attach(timer, g_main_context_get_thread_default());
        call->timer_.reset(timer);
        return call;
    }

    GCancellable* cancellable() const { return cancellable_.get(); }

    // Its turn has come: answers whether its request is to be sent now, which it is not once
    // the call has been answered or its bound has passed (its timer may not have run yet
    // when the call before it was given up on in the same moment). `turn_over` hands the
    // keyring over to the next call.
    bool take_turn(std::function<void()> turn_over) {
        if (!done_) return false;
        if (std::chrono::steady_clock::now() >= deadline_) {
            answer(SecretFailure{key_store_timeout_text});
            return false;
        }
        turn_over_ = std::move(turn_over);
        return true;
    }

    // The keyring is done with the request: its outcome answers the call unless the bound
    // did, and the next call may go unless the bound has let it go already.
    void finish(Outcome outcome) {
        answer(std::move(outcome));
        if (auto turn_over = std::exchange(turn_over_, nullptr)) turn_over();
    }

private:
    struct SourceDeleter {
        void operator()(GSource* source) const { g_source_unref(source); }
    };

    KeyringCall(Callback done, bool changes_key, std::chrono::steady_clock::time_point deadline)
        : done_(std::move(done)), changes_key_(changes_key), deadline_(deadline), cancellable_(g_cancellable_new()) {}

    void answer(Outcome outcome) {
        auto done = std::exchange(done_, nullptr);
        if (!done) return;
        if (timer_) g_source_destroy(timer_.get());
        common::run_contained("chaveiro", [&] { done(std::move(outcome)); });
    }

    // A request that has reached the keyring may still be carried out there; cancelling
    // only stops libsecret's further steps and dismisses a prompt. libsecret may then hold
    // the request for ever (a dismissed prompt waits for a completion that a prompter gone
    // away never sends), so the next call goes now, after the dismissal.
    static gboolean on_bound(gpointer data) {
        const auto call = *static_cast<std::shared_ptr<KeyringCall>*>(data);
        const auto turn_over = std::exchange(call->turn_over_, nullptr);
        call->answer(
            SecretFailure{turn_over && call->changes_key_ ? key_store_pending_change_text : key_store_timeout_text});
        if (!turn_over) return G_SOURCE_REMOVE;
        g_cancellable_cancel(call->cancellable());
        turn_over();
        return G_SOURCE_REMOVE;
    }

    Callback done_;
    bool changes_key_;
    std::chrono::steady_clock::time_point deadline_;
    std::function<void()> turn_over_;
    common::GObjectPtr<GCancellable> cancellable_;
    std::unique_ptr<GSource, SourceDeleter> timer_;
};

// The calls of one store, one at a time, in the order they are made.
class KeyringCallLine : public std::enable_shared_from_this<KeyringCallLine> {
public:
    // A call whose request `send` makes when its turn comes; `send` gets the call, whose
    // finish is to run once the keyring is done with the request.
    template <typename Outcome, typename Send>
    void join(typename KeyringCall<Outcome>::Callback done, std::chrono::milliseconds bound, bool changes_key,
              Send send) {
        auto call = KeyringCall<Outcome>::start(std::move(done), bound, changes_key);
        enqueue([call = std::move(call), send = std::move(send)](std::function<void()> turn_over) {
            if (!call->take_turn(std::move(turn_over))) return false;
            send(call);
            return true;
        });
    }

private:
    // Sends a call's request and answers true, or answers false when it is not to be sent.
    using Turn = std::function<bool(std::function<void()> turn_over)>;

    void enqueue(Turn turn);
    void next();

    std::deque<Turn> waiting_;
    bool busy_ = false;
};

}  // namespace studara::platform
