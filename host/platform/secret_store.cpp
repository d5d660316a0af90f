/*
 * Keeps one keyring item, found by a fixed "purpose" attribute, through libsecret's asynchronous
 * password calls. Each public method queues its work on the shared KeyringCallLine through join,
 * passing the caller's callback, the bound, a flag that is true for store and clear and false for
 * lookup, and a starter that receives the KeyringCall. The starter begins the libsecret request
 * with the call's cancellable and passes a heap-held shared_ptr to the call as user data. The
 * completion callback takes that pointer back, turns any GError into a SecretFailure and reports
 * through finish.
 */
#include "platform/secret_store.hpp"

#include "platform/keyring_call_line.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <utility>

namespace studara::platform {
namespace {

// Built once, on first use, as a function-local static; only attributes[0] is set, and the
// value-initialized rest ends the attribute list.
const SecretSchema* service_key_schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "com.studara.desktop";
        s.flags = SECRET_SCHEMA_NONE;
        // This name must match purpose_attribute, which every call passes as the item's key.
        s.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

constexpr const char* purpose_attribute = "purpose";
constexpr const char* service_key_purpose = "service-key";
// Only the name shown for the item; lookups go by the attributes, not by this label.
constexpr const char* item_label = "Studara: chave do serviço de explicações";

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorDeleter>;

// Drops the reference held on a value from secret_value_new or from a lookup's finish call.
struct SecretValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// The keyring speaks D-Bus: its errors carry no system error number, so the message
// stands alone, without the name of the remote error.
SecretFailure failure_from(GError& error) {
    // Removes the remote error's name prefix from the message in place, when there is one.
    g_dbus_error_strip_remote_error(&error);
    return SecretFailure{error.message};
}

// The call travels through libsecret as user data and is owned again on return.
template <typename Outcome>
gpointer hand_over(const std::shared_ptr<KeyringCall<Outcome>>& call) {
    // The extra shared_ptr keeps the call alive while libsecret holds only a raw pointer; each
    // hand_over must be matched by exactly one take_back.
    return new std::shared_ptr<KeyringCall<Outcome>>(call);
}
template <typename Outcome>
std::shared_ptr<KeyringCall<Outcome>> take_back(gpointer user_data) {
    // The unique_ptr deletes the heap shared_ptr on return, while the copy returned keeps the call
    // alive for the callback.
    const std::unique_ptr<std::shared_ptr<KeyringCall<Outcome>>> held(
        static_cast<std::shared_ptr<KeyringCall<Outcome>>*>(user_data));
    return *held;
}

}  // namespace

SecretStore::SecretStore() : line_(std::make_shared<KeyringCallLine>()) {}
SecretStore::~SecretStore() = default;

void SecretStore::store(const std::string& secret, std::function<void(SecretOutcome)> done,
                        std::chrono::milliseconds bound) {
    line_->join<SecretOutcome>(
        std::move(done), bound, true, [secret](const std::shared_ptr<KeyringCall<SecretOutcome>>& call) {
            // The secret is captured by copy, so it is still valid if the line starts this call
            // later, after the caller's string is gone.
            const std::unique_ptr<SecretValue, SecretValueDeleter> value{
                secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain")};
            // An item in the default collection with the same attributes is updated rather than
            // duplicated.
            secret_password_store_binary(
                service_key_schema(), SECRET_COLLECTION_DEFAULT, item_label, value.get(), call->cancellable(),
                [](GObject*, GAsyncResult* result, gpointer user_data) {
                    const auto call = take_back<SecretOutcome>(user_data);
                    GError* raw_error = nullptr;
                    // The boolean result is ignored: success is judged by the error alone.
                    secret_password_store_finish(result, &raw_error);
                    const ErrorHandle error{raw_error};
                    // No error gives an empty optional, which is SecretOutcome's success.
                    call->finish(error ? SecretOutcome{failure_from(*error)} : std::nullopt);
                },
                hand_over(call), purpose_attribute, service_key_purpose, nullptr);
        });
}

void SecretStore::lookup(std::function<void(SecretLookup)> done, std::chrono::milliseconds bound) {
    line_->join<SecretLookup>(std::move(done), bound, false,
                              [](const std::shared_ptr<KeyringCall<SecretLookup>>& call) {
                                  secret_password_lookup(
                                      service_key_schema(), call->cancellable(),
                                      [](GObject*, GAsyncResult* result, gpointer user_data) {
                                          const auto call = take_back<SecretLookup>(user_data);
                                          GError* raw_error = nullptr;
                                          const std::unique_ptr<SecretValue, SecretValueDeleter> value{
                                              secret_password_lookup_binary_finish(result, &raw_error)};
                                          const ErrorHandle error{raw_error};
                                          // The error is checked first, so a failed call is never
                                          // read as a missing item.
                                          if (error) return call->finish(failure_from(*error));
                                          // An empty optional tells "no item" apart from a
                                          // failure.
                                          if (!value) return call->finish(std::optional<std::string>{});
                                          gsize length = 0;
                                          // The length comes with the bytes, so a secret holding
                                          // NUL bytes is copied whole before the value is released
                                          // at scope end.
                                          const gchar* bytes = secret_value_get(value.get(), &length);
                                          call->finish(std::optional<std::string>{std::string(bytes, length)});
                                      },
                                      hand_over(call), purpose_attribute, service_key_purpose, nullptr);
                              });
}

void SecretStore::clear(std::function<void(SecretOutcome)> done, std::chrono::milliseconds bound) {
    line_->join<SecretOutcome>(std::move(done), bound, true,
                               [](const std::shared_ptr<KeyringCall<SecretOutcome>>& call) {
                                   secret_password_clear(
                                       service_key_schema(), call->cancellable(),
                                       [](GObject*, GAsyncResult* result, gpointer user_data) {
                                           const auto call = take_back<SecretOutcome>(user_data);
                                           GError* raw_error = nullptr;
                                           // FALSE with no error only means there was nothing to delete.
                                           secret_password_clear_finish(result, &raw_error);
                                           const ErrorHandle error{raw_error};
                                           // A delete of an item that does not exist ends here
                                           // with no error, so it counts as success.
                                           call->finish(error ? SecretOutcome{failure_from(*error)} : std::nullopt);
                                       },
                                       hand_over(call), purpose_attribute, service_key_purpose, nullptr);
                               });
}

}  // namespace studara::platform
