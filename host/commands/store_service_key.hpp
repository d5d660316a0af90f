#pragma once
#include "commands/service_key_callback.hpp"

#include <string>

namespace studara::commands {

// Keeps the assistant's service key in the desktop keyring, replacing any earlier one.
// Answers null, or rejects with "Key is empty" or the keyring's error text.
void store_service_key(std::string key, CommandCallback done);

}  // namespace studara::commands
