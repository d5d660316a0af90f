#include "platform/profile_instance.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace studara::platform {

namespace {

using ApplicationHandle = ProfileInstance::ApplicationHandle;

// Registered on the session bus: null where there is none.
ApplicationHandle registered_application(const std::string& id) {
    ApplicationHandle application(g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    GError* error = nullptr;
    if (!g_application_register(application.get(), nullptr, &error)) {
        g_error_free(error);
        return nullptr;
    }
    return application;
}

}  // namespace

std::string profile_application_id(const std::filesystem::path& profile_folder, std::string_view identifier) {
    const std::unique_ptr<gchar, decltype(&g_free)> digest(
        g_compute_checksum_for_string(G_CHECKSUM_SHA256, profile_folder.c_str(), -1), &g_free);
    return std::string(identifier) + ".p" + std::string(digest.get(), 16);
}

std::variant<std::unique_ptr<ProfileInstance>, ProfileInstance::Running> ProfileInstance::claim(
    const std::filesystem::path& profile_folder, std::string_view identifier) {
    const std::string id = profile_application_id(profile_folder, identifier);
    g_mkdir_with_parents(profile_folder.c_str(), 0700);
    const int lock = ::open((profile_folder / "studara.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        ApplicationHandle application = registered_application(id);
        if (!application || !g_application_get_is_remote(application.get())) return Running{false};
        // Sends the activation to the running copy and waits until it is out.
        g_application_run(application.get(), 0, nullptr);
        return Running{true};
    }
    ApplicationHandle application = registered_application(id);
    // A name held elsewhere (a copy on this profile under another lock) is no name of ours.
    if (application && g_application_get_is_remote(application.get())) application.reset();
    return std::unique_ptr<ProfileInstance>(new ProfileInstance(lock, std::move(application)));
}

ProfileInstance::LockFile::~LockFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

ProfileInstance::ProfileInstance(int lock, ApplicationHandle application)
    : lock_(lock), application_(std::move(application)) {
    if (application_) g_signal_connect(application_.get(), "activate", G_CALLBACK(&ProfileInstance::activated), this);
}

ProfileInstance::~ProfileInstance() {
    if (application_) g_signal_handlers_disconnect_by_data(application_.get(), this);
}

void ProfileInstance::on_activation(std::function<void()> show) { show_ = std::move(show); }

void ProfileInstance::activated(GApplication*, gpointer self) {
    const auto& show = static_cast<ProfileInstance*>(self)->show_;
    if (show) show();
}

}  // namespace studara::platform
