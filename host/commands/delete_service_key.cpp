/*
 * Clears the stored service key and turns the keyring's outcome into the command's answer.
 */
#include "commands/delete_service_key.hpp"

#include "platform/secret_store.hpp"

namespace studara::commands {

void delete_service_key(platform::SecretStore& keys, CommandCallback done) {
    keys.clear([done = std::move(done)](platform::SecretOutcome failure) {
        // A set outcome is a failure, and its message becomes the rejection.
        if (failure) return done(CommandError{std::move(failure->message)});
        done(nlohmann::json(nullptr));
    });
}

}  // namespace studara::commands
