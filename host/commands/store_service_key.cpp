/*
 * Stores the service key in the shared SecretStore and answers null or the keyring's error through
 * `done`.
 */
#include "commands/store_service_key.hpp"

#include "platform/secret_store.hpp"

namespace studara::commands {

void store_service_key(platform::SecretStore& keys, std::string key, CommandCallback done) {
    // An empty key is rejected at once, before the keyring is asked.
    if (key.empty()) return done(CommandError{"Key is empty"});
    keys.store(key, [done = std::move(done)](platform::SecretOutcome failure) {
        if (failure) return done(CommandError{std::move(failure->message)});
        done(nlohmann::json(nullptr));
    });
}

}  // namespace studara::commands
