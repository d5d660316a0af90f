#pragma once

namespace studara::app {

// Starts the program and runs it until its window is closed. Ends the
// process: exit code 0 when the window is closed, 101 when start-up fails.
[[noreturn]] void run();

}  // namespace studara::app
