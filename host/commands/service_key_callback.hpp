#pragma once
#include "commands/command_result.hpp"

#include <functional>

namespace studara::commands {

// How the key-store commands answer: on the GLib main context of the caller, possibly
// before the call returns when the argument alone decides the answer.
using CommandCallback = std::function<void(CommandResult)>;

}  // namespace studara::commands
