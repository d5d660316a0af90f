#pragma once
#include "commands/service_key_callback.hpp"

namespace studara::commands {

// Removes the stored service key. Answers null, also when none was stored, or rejects
// with the keyring's error text or one of the texts of a keyring that did not answer in
// time (the change may then still take effect).
void delete_service_key(platform::SecretStore& keys, CommandCallback done);

}  // namespace studara::commands
