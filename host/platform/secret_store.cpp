#include "platform/secret_store.hpp"

#include "common/contained.hpp"
#include "text/system_error_text.hpp"

#include <libsecret/secret.h>

#include <memory>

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

SecretFailure failure_from(const GError& error) {
    return SecretFailure{text::system_error_text(error.message, error.code)};
}

// The callback travels through libsecret as user data and is owned again on return.
template <typename Callback>
gpointer hand_over(Callback done) {
    return std::make_unique<Callback>(std::move(done)).release();
}
template <typename Callback>
std::unique_ptr<Callback> take_back(gpointer user_data) {
    return std::unique_ptr<Callback>(static_cast<Callback*>(user_data));
}

using OutcomeCallback = std::function<void(SecretOutcome)>;
using LookupCallback = std::function<void(SecretLookup)>;

}  // namespace

void store_secret(const std::string& secret, std::function<void(SecretOutcome)> done) {
    const std::unique_ptr<SecretValue, SecretValueDeleter> value{
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain")};
    secret_password_store_binary(
        service_key_schema(), SECRET_COLLECTION_DEFAULT, item_label, value.get(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer user_data) {
            const auto done = take_back<OutcomeCallback>(user_data);
            GError* raw_error = nullptr;
            secret_password_store_finish(result, &raw_error);
            const ErrorHandle error{raw_error};
            common::run_contained("chaveiro",
                                  [&] { (*done)(error ? SecretOutcome{failure_from(*error)} : std::nullopt); });
        },
        hand_over(OutcomeCallback{std::move(done)}), purpose_attribute, service_key_purpose, nullptr);
}

void lookup_secret(std::function<void(SecretLookup)> done) {
    secret_password_lookup(
        service_key_schema(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer user_data) {
            const auto done = take_back<LookupCallback>(user_data);
            GError* raw_error = nullptr;
            const std::unique_ptr<SecretValue, SecretValueDeleter> value{
                secret_password_lookup_binary_finish(result, &raw_error)};
            const ErrorHandle error{raw_error};
            common::run_contained("chaveiro", [&] {
                if (error) return (*done)(failure_from(*error));
                if (!value) return (*done)(std::optional<std::string>{});
                gsize length = 0;
                const gchar* bytes = secret_value_get(value.get(), &length);
                (*done)(std::optional<std::string>{std::string(bytes, length)});
            });
        },
        hand_over(LookupCallback{std::move(done)}), purpose_attribute, service_key_purpose, nullptr);
}

void clear_secret(std::function<void(SecretOutcome)> done) {
    secret_password_clear(
        service_key_schema(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer user_data) {
            const auto done = take_back<OutcomeCallback>(user_data);
            GError* raw_error = nullptr;
            // FALSE with no error only means there was nothing to delete.
            secret_password_clear_finish(result, &raw_error);
            const ErrorHandle error{raw_error};
            common::run_contained("chaveiro",
                                  [&] { (*done)(error ? SecretOutcome{failure_from(*error)} : std::nullopt); });
        },
        hand_over(OutcomeCallback{std::move(done)}), purpose_attribute, service_key_purpose, nullptr);
}

}  // namespace studara::platform
