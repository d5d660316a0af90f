#pragma once

namespace studara::platform {

// A signal sent to the whole process group that the program was started in (Ctrl+C in a terminal, a
// terminal that closes, a service manager stopping a job) also reaches WebKit's helper processes, which
// then die before the page has stored what it holds. So the program goes on in a child process, in a
// group of its own that its helpers join, while the process started stays in the starting group as its
// guardian: it passes SIGINT, SIGTERM and SIGHUP on to the program, ends as the program ends (with its
// exit code, or by the signal that ended it), and takes the program with it when it is killed itself.
// Returns in the program only. Call it first thing in main, while the process has one thread.
void guard_from_starting_process_group();

}  // namespace studara::platform
