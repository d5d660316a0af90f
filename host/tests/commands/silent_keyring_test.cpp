// Runs only on a session bus of its own that starts no service, so no keyring is on it.
#include "commands/delete_service_key.hpp"
#include "commands/read_service_key.hpp"
#include "commands/store_service_key.hpp"
#include "platform/secret_store.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace studara::commands {
namespace {

using namespace std::chrono_literals;

// Runs this thread's main context until every answer is in, or `limit` has passed.
void wait_for(const std::vector<std::optional<CommandResult>>& answers, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto all_in = [&] {
        for (const auto& answer : answers)
            if (!answer) return false;
        return true;
    };
    while (!all_in() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
}

std::string rejection_of(const std::optional<CommandResult>& answer) {
    if (!answer) return "no answer";
    if (auto* error = std::get_if<CommandError>(&*answer)) return error->message;
    return "not rejected";
}

// A Secret Service that takes the keyring's name on the bus and never answers a call.
class SilentSecretService {
public:
    SilentSecretService() {
        GError* error = nullptr;
        connection_.reset(g_dbus_connection_new_for_address_sync(
            g_getenv("DBUS_SESSION_BUS_ADDRESS"),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error));
        EXPECT_TRUE(connection_) << (error ? error->message : "");
        if (!connection_) return;
        g_dbus_connection_add_filter(connection_.get(), swallow_calls, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.secrets", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr, &error);
        EXPECT_TRUE(reply) << (error ? error->message : "");
        if (reply) g_variant_unref(reply);
    }

private:
    struct ObjectDeleter {
        void operator()(GDBusConnection* connection) const { g_object_unref(connection); }
    };

    static GDBusMessage* swallow_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
        if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            g_object_unref(message);
            return nullptr;
        }
        return message;
    }

    std::unique_ptr<GDBusConnection, ObjectDeleter> connection_;
};

// Without a keyring on the bus, the failure is the bus's own message, no system error.
TEST(KeyStoreWithoutKeyring, RejectsWithTheBusMessage) {
    platform::SecretStore keys;
    std::vector<std::optional<CommandResult>> answers(1);
    read_service_key(keys, [&](CommandResult result) { answers[0] = std::move(result); });
    wait_for(answers, 15s);
    const auto text = rejection_of(answers[0]);
    EXPECT_NE(text, "no answer");
    EXPECT_NE(text, "not rejected");
    EXPECT_EQ(text.find("os error"), std::string::npos) << text;
}

// A bound a slow, busy machine still meets: ten seconds, and at most three more. The
// store went out to the keyring, which may still carry it out; the calls behind it wait
// for their turn.
TEST(KeyStoreWithSilentKeyring, EveryCallIsGivenUpOnWithinTheBound) {
    const SilentSecretService silent;
    platform::SecretStore keys;
    std::vector<std::optional<CommandResult>> answers(3);
    const auto start = std::chrono::steady_clock::now();
    store_service_key(keys, "gsk_waiting", [&](CommandResult result) { answers[0] = std::move(result); });
    read_service_key(keys, [&](CommandResult result) { answers[1] = std::move(result); });
    delete_service_key(keys, [&](CommandResult result) { answers[2] = std::move(result); });
    wait_for(answers, 20s);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(rejection_of(answers[0]),
              "The keyring did not answer within 10 seconds; the change may still take effect");
    EXPECT_EQ(rejection_of(answers[1]), "The keyring did not answer within 10 seconds");
    EXPECT_EQ(rejection_of(answers[2]).rfind("The keyring did not answer within 10 seconds", 0), 0u)
        << rejection_of(answers[2]);
    EXPECT_GE(elapsed, 9900ms);
    EXPECT_LT(elapsed, 13s);
}

}  // namespace
}  // namespace studara::commands
