#pragma once
#include "commands/service_key_callback.hpp"

#include <string>

namespace studara::commands {

// Keeps the assistant's service key in the desktop keyring, replacing any earlier one.
// Answers null, or rejects with "Key is empty", the keyring's error text, or one of the
// texts of a keyring that did not answer in time (the change may then still take effect).
void store_service_key(platform::SecretStore& keys, std::string key, CommandCallback done);

}  // namespace studara::commands
