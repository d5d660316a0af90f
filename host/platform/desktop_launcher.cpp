#include "platform/desktop_launcher.hpp"

#include "text/system_error_text.hpp"

#include <glib.h>
#include <spawn.h>
#include <sys/types.h>

#include <memory>

extern char** environ;

namespace studara::platform {
namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

// xdg-open takes no "--": a relative path that starts with "-" is given as "./-..."
// so that it can never be read as an option.
std::string as_operand(const std::string& target) { return target.starts_with('-') ? "./" + target : target; }

void reap_when_done(GPid pid) {
    // The child is not waited for; the main loop collects its exit status so that it
    // leaves no zombie behind.
    g_child_watch_add(
        pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
}

}  // namespace

std::optional<std::string> open_with_default_handler(const std::string& target) {
    const std::unique_ptr<gchar, GFreeDeleter> program{g_find_program_in_path("xdg-open")};
    if (!program) return "program not found";

    std::string operand = as_operand(target);
    std::string name = "xdg-open";
    char* argv[] = {name.data(), operand.data(), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, program.get(), nullptr, nullptr, argv, environ); error != 0)
        return text::errno_text(error);
    reap_when_done(pid);
    return std::nullopt;
}

}  // namespace studara::platform
