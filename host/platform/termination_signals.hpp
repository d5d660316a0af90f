#pragma once

namespace studara::platform {

// Makes Ctrl+C in a terminal (SIGINT) and a polite kill (SIGTERM) end the GTK
// main loop as closing the window does (its page gets the same last moment),
// instead of ending the process mid-way.
void end_main_loop_on_termination_signals();

}  // namespace studara::platform
