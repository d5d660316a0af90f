#include "platform/process_group_guardian.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace studara::platform {

namespace {

constexpr int passed_on[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t waited_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal_number : passed_on) sigaddset(&signals, signal_number);
    sigaddset(&signals, SIGCHLD);
    return signals;
}

void set_action(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// Ends as the program ended: with its exit code, or by the signal that ended it.
[[noreturn]] void end_as(int status) {
    if (!WIFSIGNALED(status)) std::_Exit(WEXITSTATUS(status));
    const int signal_number = WTERMSIG(status);
    // The program has left its core, if any; the guardian's would take its place.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    set_action(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
    std::_Exit(128 + signal_number);
}

[[noreturn]] void guard(pid_t program, const sigset_t& waited) {
    // A signal that was ignored when the program was started (SIGHUP under nohup) is not passed on.
    sigset_t ignored;
    sigemptyset(&ignored);
    for (const int signal_number : passed_on) {
        struct sigaction started {};
        sigaction(signal_number, nullptr, &started);
        if (started.sa_handler == SIG_IGN) sigaddset(&ignored, signal_number);
    }
    for (;;) {
        const int signal_number = sigwaitinfo(&waited, nullptr);
        if (signal_number == SIGCHLD) {
            int status = 0;
            if (waitpid(program, &status, WNOHANG) == program) end_as(status);
        } else if (signal_number > 0 && !sigismember(&ignored, signal_number)) {
            kill(program, signal_number);
        }
    }
}

}  // namespace

void guard_from_starting_process_group() {
    const sigset_t waited = waited_signals();
    sigset_t before;
    // Blocked before the fork, so that none comes between the fork and the guardian's first wait.
    sigprocmask(SIG_BLOCK, &waited, &before);
    // An ignored SIGCHLD would take the program's exit status away with it.
    set_action(SIGCHLD, SIG_DFL);
    const pid_t guardian = getpid();
    const pid_t program = fork();
    if (program > 0) guard(program, waited);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    // Without a child the program goes on as it was started.
    if (program < 0) return;
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The guardian was killed before the line above could take effect.
    if (getppid() != guardian) std::_Exit(EXIT_FAILURE);
    // Outside the terminal's foreground group, a write to the terminal would stop the program under
    // `stty tostop`.
    set_action(SIGTTOU, SIG_IGN);
}

}  // namespace studara::platform
