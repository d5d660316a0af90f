#pragma once
#include "commands/service_key_callback.hpp"

namespace studara::commands {

// Answers the stored service key as text, or null when none is stored. Rejects with
// "Stored key is not valid text" or the keyring's error text.
void read_service_key(platform::SecretStore& keys, CommandCallback done);

}  // namespace studara::commands
