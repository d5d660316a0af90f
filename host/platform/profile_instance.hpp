#pragma once

#include "common/gobject_ptr.hpp"

#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

namespace studara::platform {

// An open lock file; its descriptor, and any lock taken on it, go with it.
class LockFile {
public:
    explicit LockFile(int descriptor) noexcept : descriptor_(descriptor) {}
    LockFile(LockFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    LockFile& operator=(LockFile&&) = delete;
    ~LockFile();

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// `studara.lock` in `profile_folder`, opened for reading and writing and made when missing, never
// through a symbolic link: a link there would put the lock elsewhere, or create its target.
std::variant<LockFile, std::error_code> open_profile_lock(const std::filesystem::path& profile_folder);

// The one running copy of the program on a profile (the folder of the page's storage).
// It holds a lock in that folder for as long as the process lives, and, where there is
// a session bus, a name on it formed from the application identifier and the profile,
// through which a later start on the same profile brings its window to the front.
// Where the lock cannot be used, the name alone keeps a second copy off the profile.
class ProfileInstance {
public:
    // The start goes no further on this profile.
    struct Refused {
        enum class Reason {
            handed_over,  // another copy runs here and was asked to show its window
            unreachable,  // another copy holds the lock and has no name on the session bus
            unguarded,    // the lock cannot be used, and without a session bus nothing keeps a second copy off
        };
        Reason reason;
        std::error_code lock_error;  // for `unguarded`: why the lock cannot be used
    };

    // How long a start that finds the lock taken waits for the copy holding it to take its name:
    // the two are taken one after the other.
    static constexpr std::chrono::milliseconds name_wait{2000};

    // Claims `profile_folder`, creating it if needed; when the folder cannot be made, the claim
    // holds nothing and the folder's own error comes up later.
    static std::variant<std::unique_ptr<ProfileInstance>, Refused> claim(const std::filesystem::path& profile_folder,
                                                                         std::string_view identifier);

    ProfileInstance(const ProfileInstance&) = delete;
    ProfileInstance& operator=(const ProfileInstance&) = delete;
    ~ProfileInstance();

    // What a later start asks for: runs on the main context with that start's startup token (its
    // XDG_ACTIVATION_TOKEN, else its DESKTOP_STARTUP_ID; empty when it brought none), without
    // which a window system that prevents focus stealing may only mark the window as urgent.
    void on_activation(std::function<void(const std::string& startup_id)> show);

    using ApplicationHandle = common::GObjectPtr<GApplication>;

private:
    ProfileInstance(std::optional<LockFile> lock, ApplicationHandle application);
    static void activated(GApplication*, gpointer self);

    std::optional<LockFile> lock_;   // none where the lock cannot be used
    ApplicationHandle application_;  // null without a session bus
    std::function<void(const std::string&)> show_;
};

// The bus name for a profile: the identifier, then "p" and a digest of the folder's canonical
// path, so that every spelling of one folder (a "." or "//" in it, a link to it) names it alike.
std::string profile_application_id(const std::filesystem::path& profile_folder, std::string_view identifier);

}  // namespace studara::platform
