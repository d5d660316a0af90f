/*
 * Tests how one copy per profile is enforced. ProfileInstance::claim takes the profile's
 * studara.lock and a bus name derived from profile_application_id, or is refused with a reason:
 * unreachable when the lock is held and nobody answers on the bus, unguarded when the lock file
 * cannot be opened, and handed_over when a running copy owns the name and gets the activation.
 * WithoutASessionBus points the bus at a missing socket. PrivateSessionBus starts a dbus-daemon
 * for the test, and BusThread helpers stand in for other processes, each running its own
 * GMainContext on its own thread until it is destroyed.
 */
#include "platform/profile_instance.hpp"

#include "tests/common/temporary_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace studara::platform {
namespace {

using common::testing::TemporaryFolder;
using Claim = std::variant<std::unique_ptr<ProfileInstance>, ProfileInstance::Refused>;
using Reason = ProfileInstance::Refused::Reason;
namespace fs = std::filesystem;

constexpr char identifier[] = "com.studara.desktop";

bool claimed(const Claim& claim) { return std::holds_alternative<std::unique_ptr<ProfileInstance>>(claim); }

// std::get throws std::bad_variant_access when the claim succeeded, so call this only after
// claimed has returned false.
Reason reason(const Claim& claim) { return std::get<ProfileInstance::Refused>(claim).reason; }

// The ways a profile's studara.lock can be unusable, each made in `profile`.
struct UnusableLock {
    const char* name;
    std::function<void(const fs::path& profile)> make;
    // The errno expected when opening the lock fails: EISDIR for a folder, and ELOOP for every
    // kind of symbolic link, even one whose target is a usable file.
    int error;
};

const UnusableLock unusable_locks[] = {
    {"a folder", [](const fs::path& p) { fs::create_directory(p / "studara.lock"); }, EISDIR},
    {"a link to itself", [](const fs::path& p) { fs::create_symlink("studara.lock", p / "studara.lock"); }, ELOOP},
    {"a link into a missing folder",
     [](const fs::path& p) { fs::create_symlink(p / "ausente" / "trava", p / "studara.lock"); }, ELOOP},
    {"a link to a missing file", [](const fs::path& p) { fs::create_symlink(p / "trava", p / "studara.lock"); }, ELOOP},
    {"a link to a file",
     [](const fs::path& p) {
         // Creates an empty regular target, so this case shows that the open refuses even a link
         // to a real file. It is also the only case whose target exists afterwards.
         std::ofstream{p / "trava"};
         fs::create_symlink(p / "trava", p / "studara.lock");
     },
     ELOOP},
};

class WithoutASessionBus : public ::testing::Test {
protected:
    // Overwrite flag 1 replaces any inherited session address, so every bus connection fails and
    // claim has only the lock to go by.
    void SetUp() override { setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/studara-bus", 1); }
    void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
};

TEST_F(WithoutASessionBus, TheLockAloneRefusesASecondCopy) {
    TemporaryFolder folder;
    const auto profile = folder.path() / "data" / "com.studara.desktop";

    // The first claim also creates the profile folder and its missing data parent.
    auto first = ProfileInstance::claim(profile, identifier);
    ASSERT_TRUE(claimed(first));
    EXPECT_TRUE(fs::is_directory(profile));
    // The same process still holds the lock through first, and with no bus there is nobody to hand
    // over to, so this claim is refused as unreachable.
    const auto second = ProfileInstance::claim(profile, identifier);
    ASSERT_FALSE(claimed(second));
    EXPECT_EQ(reason(second), Reason::unreachable);

    // Another profile is free, and so is this one once its copy has ended.
    EXPECT_TRUE(claimed(ProfileInstance::claim(folder.path() / "other", identifier)));
    // Assigning a Refused destroys the held ProfileInstance, which releases the lock, so the next
    // claim on the same profile succeeds.
    first = ProfileInstance::Refused{};
    EXPECT_TRUE(claimed(ProfileInstance::claim(profile, identifier)));
}

TEST_F(WithoutASessionBus, AnUnusableLockRefusesEveryCopyWithItsError) {
    for (const auto& lock : unusable_locks) {
        SCOPED_TRACE(lock.name);
        TemporaryFolder folder;
        lock.make(folder.path());
        // Here the temporary folder itself is the profile, and the refusal carries the errno of
        // the failed open in lock_error.
        const auto claim = ProfileInstance::claim(folder.path(), identifier);
        ASSERT_FALSE(claimed(claim));
        EXPECT_EQ(reason(claim), Reason::unguarded);
        // lock_error is an optional, and .value() throws if it is empty, which would fail the test
        // rather than pass it silently.
        EXPECT_EQ(std::get<ProfileInstance::Refused>(claim).lock_error.value(), lock.error);
    }
}

TEST(OpenProfileLock, MakesTheLockAndNeverFollowsALink) {
    TemporaryFolder folder;
    const auto made = open_profile_lock(folder.path());
    ASSERT_TRUE(std::holds_alternative<LockFile>(made));
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "studara.lock"));
    EXPECT_EQ(fs::status(folder.path() / "studara.lock").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Opening again succeeds because the lock file already exists and is a regular file.
    EXPECT_TRUE(std::holds_alternative<LockFile>(open_profile_lock(folder.path())));

    for (const auto& lock : unusable_locks) {
        SCOPED_TRACE(lock.name);
        TemporaryFolder other;
        lock.make(other.path());
        const auto opened = open_profile_lock(other.path());
        ASSERT_TRUE(std::holds_alternative<std::error_code>(opened));
        EXPECT_EQ(std::get<std::error_code>(opened).value(), lock.error);
        // A link's missing target is not made.
        EXPECT_FALSE(fs::exists(other.path() / "ausente"));
        // Only the link-to-a-file case made its target beforehand. Every other target must still
        // be absent, which shows the failed open created nothing.
        EXPECT_EQ(fs::exists(other.path() / "trava"), std::string_view(lock.name) == "a link to a file");
    }
}

TEST(ProfileApplicationId, IsAValidApplicationIdOfItsOwnForEachProfile) {
    const auto a = profile_application_id("/home/ana/.local/share/com.studara.desktop", identifier);
    const auto b = profile_application_id("/tmp/e2e/data/com.studara.desktop", identifier);
    EXPECT_TRUE(g_application_id_is_valid(a.c_str())) << a;
    // The id starts with the identifier followed by .p, is the same for the same path on each
    // call, differs between profiles, and passes GLib's application-id check.
    EXPECT_TRUE(a.starts_with("com.studara.desktop.p")) << a;
    EXPECT_NE(a, b);
    EXPECT_EQ(a, profile_application_id("/home/ana/.local/share/com.studara.desktop", identifier));
}

TEST(ProfileApplicationId, NamesEverySpellingOfOneFolderAlike) {
    TemporaryFolder folder;
    const auto profile = folder.path() / "data" / "com.studara.desktop";
    fs::create_directories(profile);
    fs::create_directory_symlink(folder.path() / "data", folder.path() / "ligada");
    const auto id = profile_application_id(profile, identifier);
    // Dot segments, doubled and trailing slashes, a .. after a folder that does not exist, and a
    // symbolic link to the parent all name the same existing folder, so they must all give the
    // same id.
    for (const auto& spelling : {folder / "./data/com.studara.desktop", folder / "data//com.studara.desktop",
                                 folder / "data/com.studara.desktop/", folder / "outra/../data/com.studara.desktop",
                                 folder / "ligada/com.studara.desktop"})
        EXPECT_EQ(profile_application_id(spelling, identifier), id) << spelling;
    EXPECT_NE(profile_application_id(folder.path() / "data" / "outro", identifier), id);
    // A folder not made yet is named by its path's plain form.
    EXPECT_EQ(profile_application_id(folder / "novo/./perfil", identifier),
              profile_application_id(folder / "novo/perfil", identifier));
}

// A session bus of the test's own: a dbus-daemon ended with the test.
class PrivateSessionBus : public ::testing::Test {
protected:
    // Starts dbus-daemon with --print-address and reads its first stdout line, which is the bus
    // address. That address is then exported, so both claim and the helpers connect to this bus
    // rather than the desktop's.
    void SetUp() override {
        GError* error = nullptr;
        daemon_.reset(g_subprocess_new(
            static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), &error,
            "dbus-daemon", "--session", "--nofork", "--print-address", nullptr));
        // When g_subprocess_new fails it returns null and fills error, so the message is only read
        // on that path.
        ASSERT_TRUE(daemon_) << error->message;
        const common::GObjectPtr<GDataInputStream> output(
            g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_.get())));
        const std::unique_ptr<char, decltype(&g_free)> address(
            g_data_input_stream_read_line(output.get(), nullptr, nullptr, nullptr), &g_free);
        ASSERT_TRUE(address);
        setenv("DBUS_SESSION_BUS_ADDRESS", address.get(), 1);
        bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        ASSERT_TRUE(bus_);
        // The daemon ends before the process does.
        g_dbus_connection_set_exit_on_close(bus_.get(), FALSE);
    }
    // Forces the daemon to exit and waits for it so that no bus process outlives the test. The
    // address is cleared afterwards so that later tests cannot reach the closed socket.
    void TearDown() override {
        if (daemon_) {
            g_subprocess_force_exit(daemon_.get());
            g_subprocess_wait(daemon_.get(), nullptr, nullptr);
        }
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    common::GObjectPtr<GSubprocess> daemon_;
    common::GObjectPtr<GDBusConnection> bus_;
};

// Stands in for another process on the bus: runs `serve` on a thread of its own, with a main
// context of its own as the thread's default, on which `serve` answers until the helper ends.
class BusThread {
public:
    // Members are constructed in declaration order, so context_ and ended_ exist before thread_
    // starts running serve.
    explicit BusThread(std::function<void(BusThread&)> serve)
        : context_(g_main_context_new()), thread_([this, serve = std::move(serve)] {
              g_main_context_push_thread_default(context_);
              serve(*this);
              g_main_context_pop_thread_default(context_);
          }) {}
    // Setting ended_ and then waking the context makes a blocked iteration return, so the loop
    // sees the flag. The join comes before unref because the thread still uses the context until
    // it returns.
    ~BusThread() {
        ended_ = true;
        g_main_context_wakeup(context_);
        thread_.join();
        g_main_context_unref(context_);
    }

    void answer_until_ended() {
        while (!ended_) g_main_context_iteration(context_, TRUE);
    }

private:
    GMainContext* context_;
    std::atomic<bool> ended_ = false;
    std::thread thread_;
};

// A running copy's name, taken after `delay` on a thread of its own, which answers the bus
// until the test is over.
class RunningCopyName {
public:
    // Registers a GApplication under id after delay. registered() tells whether this became the
    // primary instance rather than a remote proxy, and activated() waits up to five seconds for an
    // activate signal sent by a later start.
    RunningCopyName(std::string id, std::chrono::milliseconds delay)
        : thread_([this, id = std::move(id), delay](BusThread& bus) {
              std::this_thread::sleep_for(delay);
              const common::GObjectPtr<GApplication> application(
                  g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
              // The unary plus turns the capture-less lambda into a plain function pointer for
              // G_CALLBACK, and self is the RunningCopyName passed as user data.
              g_signal_connect(application.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
                                   static_cast<RunningCopyName*>(self)->activated_.set_value();
                               }),
                               this);
              const bool ours = g_application_register(application.get(), nullptr, nullptr) &&
                                !g_application_get_is_remote(application.get());
              registered_.set_value(ours);
              // Only the primary instance keeps answering the bus. Otherwise the thread returns
              // straight away.
              if (ours) bus.answer_until_ended();
          }) {}

    // A promise's future can be taken only once, so registered() and activated() may each be
    // called only once per object.
    bool registered() { return registered_.get_future().get(); }
    bool activated() { return activated_.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready; }

private:
    std::promise<bool> registered_;
    std::promise<void> activated_;
    // thread_ is declared last so it is destroyed first. Its destructor joins the thread before
    // the promises the thread sets are destroyed.
    BusThread thread_;
};

// A copy claimed on `profile` and running on a thread of its own, which keeps the startup token of
// every activation.
class RunningCopy {
public:
    explicit RunningCopy(const fs::path& profile)
        : thread_([this, profile](BusThread& bus) {
              auto claim = ProfileInstance::claim(profile, identifier);
              auto* instance = std::get_if<std::unique_ptr<ProfileInstance>>(&claim);
              if (instance)
                  (*instance)->on_activation([this](const std::string& startup_id) {
                      const std::lock_guard lock(mutex_);
                      startup_ids_.push_back(startup_id);
                      arrived_.notify_one();
                  });
              // Set whether or not the claim succeeded, so that claimed() never blocks for ever.
              claimed_.set_value(instance != nullptr);
              if (instance) bus.answer_until_ended();
          }) {}

    bool claimed() { return claimed_.get_future().get(); }

    // The token of the next activation, or nothing when none comes within five seconds.
    std::optional<std::string> next_startup_id() {
        std::unique_lock lock(mutex_);
        // The predicate guards against spurious wakeups, and wait_for returns false only when the
        // five seconds pass with the queue still empty.
        if (!arrived_.wait_for(lock, std::chrono::seconds(5), [this] { return !startup_ids_.empty(); }))
            return std::nullopt;
        std::string startup_id = std::move(startup_ids_.front());
        startup_ids_.pop_front();
        return startup_id;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> startup_ids_;
    std::promise<bool> claimed_;
    // Declared after the mutex, condition variable and queue, so the join in its destructor runs
    // while the activation callback can still use them.
    BusThread thread_;
};

// The name is the running copy's: a start that finds the lock taken waits for it, and takes none.
TEST_F(PrivateSessionBus, AStartBetweenTheRunningCopysLockAndItsNameWaitsForTheName) {
    {
        TemporaryFolder folder;
        // Takes the lock directly with flock, in the way a running copy holds it before its bus
        // name is registered.
        const LockFile held(::open((folder.path() / "studara.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_EQ(::flock(held.descriptor(), LOCK_EX | LOCK_NB), 0);
        // The name is registered 300 ms later, so the claim below starts while the lock is taken
        // and nobody owns the name yet.
        RunningCopyName running(profile_application_id(folder.path(), identifier), std::chrono::milliseconds(300));
        const auto claim = ProfileInstance::claim(folder.path(), identifier);
        ASSERT_FALSE(claimed(claim));
        EXPECT_EQ(reason(claim), Reason::handed_over);
        // The late copy did register its name, and then it received the activation, so the claim
        // waited for the name and handed over to it instead of taking it.
        EXPECT_TRUE(running.registered());
        EXPECT_TRUE(running.activated());
    }

    // A copy that holds the lock and never takes its name is refused once the wait is over.
    TemporaryFolder folder;
    const LockFile held(::open((folder.path() / "studara.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(held.descriptor(), LOCK_EX | LOCK_NB), 0);
    const auto started = std::chrono::steady_clock::now();
    const auto claim = ProfileInstance::claim(folder.path(), identifier);
    ASSERT_FALSE(claimed(claim));
    EXPECT_EQ(reason(claim), Reason::unreachable);
    // The refusal comes only after waiting at least name_wait for a name owner that never appears.
    EXPECT_GE(std::chrono::steady_clock::now() - started, ProfileInstance::name_wait);
    // Registering afterwards succeeds, so the refused claim left the name unowned.
    RunningCopyName later(profile_application_id(folder.path(), identifier), std::chrono::milliseconds(0));
    EXPECT_TRUE(later.registered());
}

// A null value means the variable is unset, which lets the table tell an absent variable apart
// from an empty one.
void set_variable(const char* name, const char* value) {
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
}

// A later start's startup token reaches the running copy with the activation, as each window
// system names it; a start that brings none hands over none, and nothing of an earlier one.
TEST_F(PrivateSessionBus, ALaterStartHandsItsStartupTokenToTheRunningCopy) {
    TemporaryFolder folder;
    RunningCopy running(folder.path());
    ASSERT_TRUE(running.claimed());

    struct Start {
        const char* name;
        const char* desktop_startup_id;
        const char* activation_token;
        const char* received;
    };
    // When both variables are set, XDG_ACTIVATION_TOKEN wins. Empty or absent variables deliver an
    // empty token.
    const Start starts[] = {
        {"X11", "studara-1-segunda_TIME4242", nullptr, "studara-1-segunda_TIME4242"},
        {"none", nullptr, nullptr, ""},
        {"Wayland", nullptr, "ficha-wayland", "ficha-wayland"},
        {"both, the Wayland token first", "studara-2_TIME43", "ficha-dupla", "ficha-dupla"},
        {"empty", "", "", ""},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        set_variable("DESKTOP_STARTUP_ID", start.desktop_startup_id);
        set_variable("XDG_ACTIVATION_TOKEN", start.activation_token);
        // Each start is handed over and its token is taken from the queue one at a time. A token
        // left over from an earlier start would therefore appear as a mismatch here.
        const auto later = ProfileInstance::claim(folder.path(), identifier);
        ASSERT_FALSE(claimed(later));
        EXPECT_EQ(reason(later), Reason::handed_over);
        EXPECT_EQ(running.next_startup_id(), start.received);
    }
    // These variables live in the process environment, so they are cleared here to keep later
    // tests from inheriting them.
    unsetenv("DESKTOP_STARTUP_ID");
    unsetenv("XDG_ACTIVATION_TOKEN");
}

}  // namespace
}  // namespace studara::platform
