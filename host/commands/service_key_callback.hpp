#pragma once
#include "commands/command_result.hpp"

#include <functional>

namespace studara::platform {
class SecretStore;
}

namespace studara::commands {

// How the key-store commands answer: on the GLib main context of the caller, possibly
// before the call returns when the argument alone decides the answer. The three commands
// share one platform::SecretStore, which takes their calls to the keyring in order and
// answers each within its bound.
using CommandCallback = std::function<void(CommandResult)>;

}  // namespace studara::commands
