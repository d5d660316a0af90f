#pragma once

#include <functional>

namespace studara::bridge {

// Runs `work` on the thread of GLib's default main context (GTK's main
// thread), at its next turn. Callable from any thread.
void run_on_main_thread(std::function<void()> work);

}  // namespace studara::bridge
