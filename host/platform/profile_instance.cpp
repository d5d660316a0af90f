#include "platform/profile_instance.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace studara::platform {

namespace {

using ApplicationHandle = ProfileInstance::ApplicationHandle;
using Refused = ProfileInstance::Refused;

// The keys of the activation's platform data that carry a start's startup token, as GTK's
// applications hand it over, each with the variable it comes from; the first found is used.
struct StartupTokenKey {
    const char* key;
    const char* variable;
};
constexpr StartupTokenKey startup_token_keys[] = {
    {"activation-token", "XDG_ACTIVATION_TOKEN"},  // Wayland's activation
    {"desktop-startup-id", "DESKTOP_STARTUP_ID"},  // X11's startup notification
};

// A GApplication that sends the start's startup token with its activation and, in the running
// copy, holds the token of the activation being emitted.
struct ProfileApplication {
    GApplication parent;
    gchar* startup_id;  // while an activation is emitted: its token, or null
};

struct ProfileApplicationClass {
    GApplicationClass parent;
};

GApplicationClass* plain_application_class() { return G_APPLICATION_CLASS(g_type_class_peek(G_TYPE_APPLICATION)); }

void add_startup_token(GApplication* application, GVariantBuilder* builder) {
    plain_application_class()->add_platform_data(application, builder);
    for (const auto& token : startup_token_keys) {
        const char* value = g_getenv(token.variable);
        if (value != nullptr && *value != '\0' && g_utf8_validate(value, -1, nullptr))
            g_variant_builder_add(builder, "{sv}", token.key, g_variant_new_string(value));
    }
}

void hold_startup_token(GApplication* application, GVariant* platform_data) {
    plain_application_class()->before_emit(application, platform_data);
    auto* self = reinterpret_cast<ProfileApplication*>(application);
    for (const auto& token : startup_token_keys) {
        const char* value = nullptr;
        if (g_variant_lookup(platform_data, token.key, "&s", &value) && *value != '\0') {
            self->startup_id = g_strdup(value);
            break;
        }
    }
}

void drop_startup_token(GApplication* application, GVariant* platform_data) {
    g_clear_pointer(&reinterpret_cast<ProfileApplication*>(application)->startup_id, g_free);
    plain_application_class()->after_emit(application, platform_data);
}

GType profile_application_type() {
    static const GType type = g_type_register_static_simple(
        G_TYPE_APPLICATION, "StudaraProfileApplication", sizeof(ProfileApplicationClass),
        [](gpointer type_class, gpointer) {
            auto* application_class = static_cast<GApplicationClass*>(type_class);
            application_class->add_platform_data = &add_startup_token;
            application_class->before_emit = &hold_startup_token;
            application_class->after_emit = &drop_startup_token;
        },
        sizeof(ProfileApplication), nullptr, G_TYPE_FLAG_FINAL);
    return type;
}

// Registered on the session bus with `flags`: null where there is none, or, for a launcher,
// where nothing holds the name.
ApplicationHandle registered_application(const std::string& id, GApplicationFlags flags) {
    ApplicationHandle application(
        G_APPLICATION(g_object_new(profile_application_type(), "application-id", id.c_str(), "flags", flags, nullptr)));
    GError* error = nullptr;
    if (!g_application_register(application.get(), nullptr, &error)) {
        g_error_free(error);
        return nullptr;
    }
    // Without a session bus GLib registers an application of no name.
    if (g_application_get_dbus_connection(application.get()) == nullptr) return nullptr;
    return application;
}

// Sends the activation to the copy holding the name and waits until it is out.
Refused hand_over(GApplication* remote) {
    g_application_run(remote, 0, nullptr);
    return Refused{Refused::Reason::handed_over, {}};
}

struct NameWatch {
    bool owned = false;
    bool given_up = false;
};

// Whether `name` has an owner on the session bus within `bound`.
bool name_owned_within(const std::string& name, std::chrono::milliseconds bound) {
    const common::GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) return false;
    const std::unique_ptr<GMainContext, decltype(&g_main_context_unref)> context(g_main_context_new(),
                                                                                 &g_main_context_unref);
    g_main_context_push_thread_default(context.get());
    NameWatch watch;
    const guint watcher = g_bus_watch_name_on_connection(
        bus.get(), name.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
            static_cast<NameWatch*>(data)->owned = true;
        },
        nullptr, &watch, nullptr);
    const std::unique_ptr<GSource, decltype(&g_source_unref)> timeout(
        g_timeout_source_new(static_cast<guint>(bound.count())), &g_source_unref);
    g_source_set_callback(
        timeout.get(),
        [](gpointer data) {
            static_cast<NameWatch*>(data)->given_up = true;
            return G_SOURCE_REMOVE;
        },
        &watch, nullptr);
    g_source_attach(timeout.get(), context.get());
    while (!watch.owned && !watch.given_up) g_main_context_iteration(context.get(), TRUE);
    g_source_destroy(timeout.get());
    g_bus_unwatch_name(watcher);
    g_main_context_pop_thread_default(context.get());
    return watch.owned;
}

// Another copy holds the lock. It takes its name just after the lock, so a start in between waits
// a moment for the name; this start never takes the name itself, which is the holder's.
Refused refused_by_holder(const std::string& id) {
    if (!name_owned_within(id, ProfileInstance::name_wait)) return Refused{Refused::Reason::unreachable, {}};
    const ApplicationHandle launcher = registered_application(id, G_APPLICATION_IS_LAUNCHER);
    if (!launcher) return Refused{Refused::Reason::unreachable, {}};
    return hand_over(launcher.get());
}

}  // namespace

LockFile::~LockFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::variant<LockFile, std::error_code> open_profile_lock(const std::filesystem::path& profile_folder) {
    const int descriptor =
        ::open((profile_folder / "studara.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return std::error_code(errno, std::system_category());
    return LockFile(descriptor);
}

std::string profile_application_id(const std::filesystem::path& profile_folder, std::string_view identifier) {
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::weakly_canonical(profile_folder, ignored);
    if (folder.empty()) folder = profile_folder.lexically_normal();
    const std::unique_ptr<gchar, decltype(&g_free)> digest(
        g_compute_checksum_for_string(G_CHECKSUM_SHA256, folder.c_str(), -1), &g_free);
    return std::string(identifier) + ".p" + std::string(digest.get(), 16);
}

std::variant<std::unique_ptr<ProfileInstance>, ProfileInstance::Refused> ProfileInstance::claim(
    const std::filesystem::path& profile_folder, std::string_view identifier) {
    // Where the folder cannot be made nothing can be stored: its own error comes up later.
    if (g_mkdir_with_parents(profile_folder.c_str(), 0700) != 0)
        return std::unique_ptr<ProfileInstance>(new ProfileInstance(std::nullopt, nullptr));
    const std::string id = profile_application_id(profile_folder, identifier);
    auto opened = open_profile_lock(profile_folder);
    std::optional<LockFile> lock;
    std::error_code lock_error;
    if (auto* file = std::get_if<LockFile>(&opened)) {
        if (::flock(file->descriptor(), LOCK_EX | LOCK_NB) == 0) lock.emplace(std::move(*file));
        else if (errno == EWOULDBLOCK) return refused_by_holder(id);
        else lock_error = std::error_code(errno, std::system_category());
    } else {
        lock_error = std::get<std::error_code>(opened);
    }
    ApplicationHandle application = registered_application(id, G_APPLICATION_DEFAULT_FLAGS);
    // Without the lock, the name alone keeps a second copy off this profile.
    if (!application && !lock) return Refused{Refused::Reason::unguarded, lock_error};
    // The name is held by a copy on this profile that runs without the lock.
    if (application && g_application_get_is_remote(application.get())) return hand_over(application.get());
    return std::unique_ptr<ProfileInstance>(new ProfileInstance(std::move(lock), std::move(application)));
}

ProfileInstance::ProfileInstance(std::optional<LockFile> lock, ApplicationHandle application)
    : lock_(std::move(lock)), application_(std::move(application)) {
    if (application_) g_signal_connect(application_.get(), "activate", G_CALLBACK(&ProfileInstance::activated), this);
}

ProfileInstance::~ProfileInstance() {
    if (application_) g_signal_handlers_disconnect_by_data(application_.get(), this);
}

void ProfileInstance::on_activation(std::function<void(const std::string&)> show) { show_ = std::move(show); }

void ProfileInstance::activated(GApplication* application, gpointer self) {
    const auto& show = static_cast<ProfileInstance*>(self)->show_;
    const gchar* startup_id = reinterpret_cast<ProfileApplication*>(application)->startup_id;
    if (show) show(startup_id != nullptr ? startup_id : "");
}

}  // namespace studara::platform
