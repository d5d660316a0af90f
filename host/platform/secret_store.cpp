#include "platform/secret_store.hpp"

#include "common/contained.hpp"

#include <libsecret/secret.h>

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

// One call in flight: answered once, by the keyring or by the bound, whichever comes
// first; the bound cancels the keyring's call.
template <typename Outcome>
class PendingCall {
public:
    using Callback = std::function<void(Outcome)>;

    // Starts the bound on the thread's default main context, as libsecret answers there.
    static std::shared_ptr<PendingCall> start(Callback done, std::chrono::milliseconds bound) {
        auto call = std::shared_ptr<PendingCall>(new PendingCall(std::move(done)));
        GSource* timer = g_timeout_source_new(static_cast<guint>(bound.count()));
        g_source_set_callback(timer, &PendingCall::on_bound, new std::shared_ptr<PendingCall>(call),
                              [](gpointer data) { delete static_cast<std::shared_ptr<PendingCall>*>(data); });
        g_source_attach(timer, g_main_context_get_thread_default());
        call->timer_.reset(timer);
        return call;
    }

    GCancellable* cancellable() const { return cancellable_.get(); }

    void answer(Outcome outcome) {
        auto done = std::exchange(done_, nullptr);
        if (!done) return;
        if (timer_) g_source_destroy(timer_.get());
        common::run_contained("chaveiro", [&] { done(std::move(outcome)); });
    }

private:
    struct SourceDeleter {
        void operator()(GSource* source) const { g_source_unref(source); }
    };
    struct ObjectDeleter {
        void operator()(GCancellable* object) const { g_object_unref(object); }
    };

    explicit PendingCall(Callback done) : done_(std::move(done)), cancellable_(g_cancellable_new()) {}

    static gboolean on_bound(gpointer data) {
        const auto call = *static_cast<std::shared_ptr<PendingCall>*>(data);
        g_cancellable_cancel(call->cancellable());
        call->answer(SecretFailure{key_store_timeout_text});
        return G_SOURCE_REMOVE;
    }

    Callback done_;
    std::unique_ptr<GCancellable, ObjectDeleter> cancellable_;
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

}  // namespace

void store_secret(const std::string& secret, std::function<void(SecretOutcome)> done, std::chrono::milliseconds bound) {
    const std::unique_ptr<SecretValue, SecretValueDeleter> value{
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain")};
    const auto call = PendingCall<SecretOutcome>::start(std::move(done), bound);
    secret_password_store_binary(
        service_key_schema(), SECRET_COLLECTION_DEFAULT, item_label, value.get(), call->cancellable(),
        [](GObject*, GAsyncResult* result, gpointer user_data) {
            const auto call = take_back<SecretOutcome>(user_data);
            GError* raw_error = nullptr;
            secret_password_store_finish(result, &raw_error);
            const ErrorHandle error{raw_error};
            call->answer(error ? SecretOutcome{failure_from(*error)} : std::nullopt);
        },
        hand_over(call), purpose_attribute, service_key_purpose, nullptr);
}

void lookup_secret(std::function<void(SecretLookup)> done, std::chrono::milliseconds bound) {
    const auto call = PendingCall<SecretLookup>::start(std::move(done), bound);
    secret_password_lookup(
        service_key_schema(), call->cancellable(),
        [](GObject*, GAsyncResult* result, gpointer user_data) {
            const auto call = take_back<SecretLookup>(user_data);
            GError* raw_error = nullptr;
            const std::unique_ptr<SecretValue, SecretValueDeleter> value{
                secret_password_lookup_binary_finish(result, &raw_error)};
            const ErrorHandle error{raw_error};
            if (error) return call->answer(failure_from(*error));
            if (!value) return call->answer(std::optional<std::string>{});
            gsize length = 0;
            const gchar* bytes = secret_value_get(value.get(), &length);
            call->answer(std::optional<std::string>{std::string(bytes, length)});
        },
        hand_over(call), purpose_attribute, service_key_purpose, nullptr);
}

void clear_secret(std::function<void(SecretOutcome)> done, std::chrono::milliseconds bound) {
    const auto call = PendingCall<SecretOutcome>::start(std::move(done), bound);
    secret_password_clear(
        service_key_schema(), call->cancellable(),
        [](GObject*, GAsyncResult* result, gpointer user_data) {
            const auto call = take_back<SecretOutcome>(user_data);
            GError* raw_error = nullptr;
            // FALSE with no error only means there was nothing to delete.
            secret_password_clear_finish(result, &raw_error);
            const ErrorHandle error{raw_error};
            call->answer(error ? SecretOutcome{failure_from(*error)} : std::nullopt);
        },
        hand_over(call), purpose_attribute, service_key_purpose, nullptr);
}

}  // namespace studara::platform
