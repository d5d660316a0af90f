#include "platform/process_group_guardian.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using studara::platform::guard_from_starting_process_group;

constexpr auto bound = 10s;

// A process started in a process group of its own, as a terminal's shell starts a command, that calls the
// guardian and runs `program` in the program's place with the end of a pipe to the test, where the
// program's process id is written once it is ready.
class Started {
public:
    // `ignored`: signals ignored when it is started, as nohup ignores SIGHUP.
    explicit Started(const std::function<int(int to_test)>& program, std::initializer_list<int> ignored = {}) {
        int ends[2];
        if (pipe(ends) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            setpgid(0, 0);
            for (const int signal_number : ignored) signal(signal_number, SIG_IGN);
            guard_from_starting_process_group();
            std::_Exit(program(ends[1]));
        }
        // Either side may come first.
        setpgid(pid_, pid_);
        close(ends[1]);
        from_program_ = ends[0];
    }

    ~Started() {
        if (program_ > 0 && !program_gone(0ms)) kill(program_, SIGKILL);
        if (!status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(from_program_);
    }

    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    pid_t pid() const { return pid_; }

    bool program_ready() { return read(from_program_, &program_, sizeof program_) == sizeof program_; }

    // The started process's wait status, once it has ended.
    std::optional<int> ended() {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!status_ && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            else std::this_thread::sleep_for(5ms);
        }
        return status_;
    }

    // Whether the program has ended: the last end of the pipe that was open went with it.
    bool program_gone(std::chrono::milliseconds within = bound) {
        pollfd ready{from_program_, POLLIN, 0};
        char byte = 0;
        return poll(&ready, 1, static_cast<int>(within.count())) == 1 && read(from_program_, &byte, 1) == 0;
    }

private:
    pid_t pid_ = -1;
    pid_t program_ = -1;
    int from_program_ = -1;
    std::optional<int> status_;
};

// Blocks `signal_number`, so that the caller waits for it rather than dying of it; answers the set
// that holds it alone.
sigset_t block_alone(int signal_number) {
    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, signal_number);
    sigprocmask(SIG_BLOCK, &waited, nullptr);
    return waited;
}

int say_ready(int to_test, pid_t program) {
    return write(to_test, &program, sizeof program) == sizeof program ? EXIT_SUCCESS : EXIT_FAILURE;
}

TEST(ProcessGroupGuardian, TheProcessStartedEndsAsTheProgramEnds) {
    Started exiting([](int) { return 7; });
    const auto exited = exiting.ended();
    ASSERT_TRUE(exited && WIFEXITED(*exited));
    EXPECT_EQ(WEXITSTATUS(*exited), 7);

    Started killed([](int) { return raise(SIGUSR1); });
    const auto signalled = killed.ended();
    ASSERT_TRUE(signalled && WIFSIGNALED(*signalled));
    EXPECT_EQ(WTERMSIG(*signalled), SIGUSR1);
}

// The program's children stand for WebKit's helper processes, which must outlive the signal.
TEST(ProcessGroupGuardian, ASignalToTheStartingGroupReachesTheProgramAndNotItsChildren) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        Started started([signal_number](int to_test) {
            const sigset_t waited = block_alone(signal_number);
            const pid_t helper = fork();
            if (helper == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                sigprocmask(SIG_UNBLOCK, &waited, nullptr);
                // Ready once it would die of the signal.
                say_ready(to_test, getppid());
                for (;;) pause();
            }
            int received = 0;
            sigwait(&waited, &received);
            // Killed by this, the helper was still there.
            kill(helper, SIGKILL);
            int status = 0;
            waitpid(helper, &status, 0);
            return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 40 : 41;
        });
        ASSERT_TRUE(started.program_ready());
        kill(-started.pid(), signal_number);
        const auto status = started.ended();
        ASSERT_TRUE(status && WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 40);
    }
}

TEST(ProcessGroupGuardian, ASignalIgnoredAtTheStartIsNotPassedOn) {
    Started started(
        [](int to_test) {
            // The program's own handling, as the window's close on SIGHUP.
            signal(SIGHUP, SIG_DFL);
            const sigset_t waited = block_alone(SIGHUP);
            say_ready(to_test, getpid());
            const timespec wait{0, 300'000'000};
            return sigtimedwait(&waited, nullptr, &wait) < 0 ? 50 : 51;
        },
        {SIGHUP});
    ASSERT_TRUE(started.program_ready());
    kill(-started.pid(), SIGHUP);
    const auto status = started.ended();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 50);
}

TEST(ProcessGroupGuardian, AKilledGuardianTakesTheProgramWithIt) {
    Started started([](int to_test) -> int {
        say_ready(to_test, getpid());
        for (;;) pause();
    });
    ASSERT_TRUE(started.program_ready());
    kill(started.pid(), SIGKILL);
    const auto status = started.ended();
    ASSERT_TRUE(status && WIFSIGNALED(*status));
    EXPECT_TRUE(started.program_gone());
}

}  // namespace
