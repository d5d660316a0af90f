#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace studara::platform {

// The one running copy of the program on a profile (the folder of the page's storage).
// It holds a lock in that folder for as long as the process lives, and, where there is
// a session bus, a name on it formed from the application identifier and the profile,
// through which a later start on the same profile brings its window to the front.
class ProfileInstance {
public:
    // Another copy runs on this profile: it was asked to show its window (`handed_over`),
    // or, without a bus to reach it, the start is refused.
    struct Running {
        bool handed_over;
    };

    // Claims `profile_folder`, creating it if needed. When the lock file cannot be made
    // the claim succeeds without a lock, and the folder's own error comes up later.
    static std::variant<std::unique_ptr<ProfileInstance>, Running> claim(const std::filesystem::path& profile_folder,
                                                                         std::string_view identifier);

    ProfileInstance(const ProfileInstance&) = delete;
    ProfileInstance& operator=(const ProfileInstance&) = delete;
    ~ProfileInstance();

    // What a later start asks for: runs on the main context.
    void on_activation(std::function<void()> show);

    struct ApplicationDeleter {
        void operator()(GApplication* application) const { g_object_unref(application); }
    };
    using ApplicationHandle = std::unique_ptr<GApplication, ApplicationDeleter>;

private:
    class LockFile {
    public:
        explicit LockFile(int descriptor) : descriptor_(descriptor) {}
        LockFile(const LockFile&) = delete;
        LockFile& operator=(const LockFile&) = delete;
        ~LockFile();

    private:
        int descriptor_;  // -1: no lock could be made
    };

    ProfileInstance(int lock, ApplicationHandle application);
    static void activated(GApplication*, gpointer self);

    LockFile lock_;
    ApplicationHandle application_;  // null without a session bus
    std::function<void()> show_;
};

// The bus name for a profile: the identifier, then "p" and a digest of the folder's path.
std::string profile_application_id(const std::filesystem::path& profile_folder, std::string_view identifier);

}  // namespace studara::platform
