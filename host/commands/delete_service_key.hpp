#pragma once
#include "commands/service_key_callback.hpp"

namespace studara::commands {

// Removes the stored service key. Answers null, also when none was stored, or rejects
// with the keyring's error text.
void delete_service_key(CommandCallback done);

}  // namespace studara::commands
