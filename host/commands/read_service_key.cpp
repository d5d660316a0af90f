/*
 * Reads the service key from the shared SecretStore and answers through `done` once the keyring
 * replies: an error, null, or the key as a JSON string.
 */
#include "commands/read_service_key.hpp"

#include "platform/secret_store.hpp"
#include "text/utf8.hpp"

namespace studara::commands {

void read_service_key(platform::SecretStore& keys, CommandCallback done) {
    keys.lookup([done = std::move(done)](platform::SecretLookup lookup) {
        if (auto* failure = std::get_if<platform::SecretFailure>(&lookup))
            return done(CommandError{std::move(failure->message)});
        // With the failure case ruled out, the variant must hold the optional, so std::get cannot
        // throw.
        auto& stored = std::get<std::optional<std::string>>(lookup);
        if (!stored) return done(nlohmann::json(nullptr));
        // The key goes into a JSON string, which must be valid UTF-8.
        if (!text::is_valid_utf8(*stored)) return done(CommandError{"Stored key is not valid text"});
        done(nlohmann::json(std::move(*stored)));
    });
}

}  // namespace studara::commands
