#include "platform/secret_store.hpp"

#include "common/contained.hpp"
#include "common/gobject_ptr.hpp"

#include <libsecret/secret.h>

#include <deque>
#include <memory>
#include <utility>

namespace studara::platform {
namespace {

const SecretSchema* service_key_schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "com.studara.desktop";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

constexpr const char* purpose_attribute = "purpose";
constexpr const char* service_key_purpose = "service-key";
constexpr const char* item_label = "Studara: chave do serviço de explicações";

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorDeleter>;

struct SecretValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// The keyring speaks D-Bus: its errors carry no system error number, so the message
// stands alone, without the name of the remote error.
SecretFailure failure_from(GError& error) {
    g_dbus_error_strip_remote_error(&error);
    return SecretFailure{error.message};
}

// How a call hands the keyring over to the next one: it sends its request and answers
// true, calling `turn_over` once libsecret is done with it, or answers false when its
// request is not to be sent.
using Turn = std::function<bool(std::function<void()> turn_over)>;

// One call: answered once, by the keyring or by the bound, whichever comes first. The
// bound runs from when the call is made, while it waits for its turn too.
template <typename Outcome>
class PendingCall {
public:
    using Callback = std::function<void(Outcome)>;

    // Starts the bound on the thread's default main context, as libsecret answers there.
    static std::shared_ptr<PendingCall> start(Callback done, std::chrono::milliseconds bound, bool changes_key) {
        auto call = std::shared_ptr<PendingCall>(new PendingCall(std::move(done), changes_key));
        GSource* timer = g_timeout_source_new(static_cast<guint>(bound.count()));
        g_source_set_callback(timer, &PendingCall::on_bound, new std::shared_ptr<PendingCall>(call),
                              [](gpointer data) { delete static_cast<std::shared_ptr<PendingCall>*>(data); });
        g_source_attach(timer, g_main_context_get_thread_default());
        call->timer_.reset(timer);
        return call;
    }

    GCancellable* cancellable() const { return cancellable_.get(); }
    bool answered() const { return !done_; }

    // The request goes to the keyring now; `turn_over` runs once libsecret is done with it.
    void sent(std::function<void()> turn_over) { turn_over_ = std::move(turn_over); }

    // libsecret is done: its outcome answers the call unless the bound did, and the next
    // call may go.
    void finish(Outcome outcome) {
        answer(std::move(outcome));
        if (auto turn_over = std::exchange(turn_over_, nullptr)) turn_over();
    }

private:
    struct SourceDeleter {
        void operator()(GSource* source) const { g_source_unref(source); }
    };

    PendingCall(Callback done, bool changes_key)
        : done_(std::move(done)), changes_key_(changes_key), cancellable_(g_cancellable_new()) {}

    void answer(Outcome outcome) {
        auto done = std::exchange(done_, nullptr);
        if (!done) return;
        if (timer_) g_source_destroy(timer_.get());
        common::run_contained("chaveiro", [&] { done(std::move(outcome)); });
    }

    // A request that has reached the keyring may still be carried out there; cancelling
    // only stops libsecret's further steps and dismisses a prompt.
    static gboolean on_bound(gpointer data) {
        const auto call = *static_cast<std::shared_ptr<PendingCall>*>(data);
        const bool sent = static_cast<bool>(call->turn_over_);
        call->answer(
            SecretFailure{sent && call->changes_key_ ? key_store_pending_change_text : key_store_timeout_text});
        if (sent) g_cancellable_cancel(call->cancellable());
        return G_SOURCE_REMOVE;
    }

    Callback done_;
    bool changes_key_;
    std::function<void()> turn_over_;
    common::GObjectPtr<GCancellable> cancellable_;
    std::unique_ptr<GSource, SourceDeleter> timer_;
};

// The call travels through libsecret as user data and is owned again on return.
template <typename Outcome>
gpointer hand_over(const std::shared_ptr<PendingCall<Outcome>>& call) {
    return new std::shared_ptr<PendingCall<Outcome>>(call);
}
template <typename Outcome>
std::shared_ptr<PendingCall<Outcome>> take_back(gpointer user_data) {
    const std::unique_ptr<std::shared_ptr<PendingCall<Outcome>>> held(
        static_cast<std::shared_ptr<PendingCall<Outcome>>*>(user_data));
    return *held;
}

// The turn of a call whose request `send` makes, unless the bound has already answered it.
template <typename Outcome, typename Send>
Turn turn_of(std::shared_ptr<PendingCall<Outcome>> call, Send send) {
    return [call = std::move(call), send = std::move(send)](std::function<void()> turn_over) {
        if (call->answered()) return false;
        call->sent(std::move(turn_over));
        send(call);
        return true;
    };
}

}  // namespace

// The calls of one store, one at a time, in the order they are made.
class SecretStore::CallLine : public std::enable_shared_from_this<CallLine> {
public:
    void join(Turn turn) {
        waiting_.push_back(std::move(turn));
        if (!busy_) next();
    }

private:
    void next() {
        busy_ = false;
        while (!waiting_.empty()) {
            const Turn turn = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = turn([line = shared_from_this()] { line->next(); });
            if (busy_) return;
        }
    }

    std::deque<Turn> waiting_;
    bool busy_ = false;
};

SecretStore::SecretStore() : line_(std::make_shared<CallLine>()) {}
SecretStore::~SecretStore() = default;

void SecretStore::store(const std::string& secret, std::function<void(SecretOutcome)> done,
                        std::chrono::milliseconds bound) {
    auto call = PendingCall<SecretOutcome>::start(std::move(done), bound, true);
    line_->join(turn_of(std::move(call), [secret](const std::shared_ptr<PendingCall<SecretOutcome>>& call) {
        const std::unique_ptr<SecretValue, SecretValueDeleter> value{
            secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain")};
        secret_password_store_binary(
            service_key_schema(), SECRET_COLLECTION_DEFAULT, item_label, value.get(), call->cancellable(),
            [](GObject*, GAsyncResult* result, gpointer user_data) {
                const auto call = take_back<SecretOutcome>(user_data);
                GError* raw_error = nullptr;
                secret_password_store_finish(result, &raw_error);
                const ErrorHandle error{raw_error};
                call->finish(error ? SecretOutcome{failure_from(*error)} : std::nullopt);
            },
            hand_over(call), purpose_attribute, service_key_purpose, nullptr);
    }));
}

void SecretStore::lookup(std::function<void(SecretLookup)> done, std::chrono::milliseconds bound) {
    auto call = PendingCall<SecretLookup>::start(std::move(done), bound, false);
    line_->join(turn_of(std::move(call), [](const std::shared_ptr<PendingCall<SecretLookup>>& call) {
        secret_password_lookup(
            service_key_schema(), call->cancellable(),
            [](GObject*, GAsyncResult* result, gpointer user_data) {
                const auto call = take_back<SecretLookup>(user_data);
                GError* raw_error = nullptr;
                const std::unique_ptr<SecretValue, SecretValueDeleter> value{
                    secret_password_lookup_binary_finish(result, &raw_error)};
                const ErrorHandle error{raw_error};
                if (error) return call->finish(failure_from(*error));
                if (!value) return call->finish(std::optional<std::string>{});
                gsize length = 0;
                const gchar* bytes = secret_value_get(value.get(), &length);
                call->finish(std::optional<std::string>{std::string(bytes, length)});
            },
            hand_over(call), purpose_attribute, service_key_purpose, nullptr);
    }));
}

void SecretStore::clear(std::function<void(SecretOutcome)> done, std::chrono::milliseconds bound) {
    auto call = PendingCall<SecretOutcome>::start(std::move(done), bound, true);
    line_->join(turn_of(std::move(call), [](const std::shared_ptr<PendingCall<SecretOutcome>>& call) {
        secret_password_clear(
            service_key_schema(), call->cancellable(),
            [](GObject*, GAsyncResult* result, gpointer user_data) {
                const auto call = take_back<SecretOutcome>(user_data);
                GError* raw_error = nullptr;
                // FALSE with no error only means there was nothing to delete.
                secret_password_clear_finish(result, &raw_error);
                const ErrorHandle error{raw_error};
                call->finish(error ? SecretOutcome{failure_from(*error)} : std::nullopt);
            },
            hand_over(call), purpose_attribute, service_key_purpose, nullptr);
    }));
}

}  // namespace studara::platform
