#pragma once

#include <glib.h>

#include <array>

namespace studara::platform {

// Makes Ctrl+C in a terminal (SIGINT), a polite kill (SIGTERM) and a terminal that closes (SIGHUP) end
// the GTK main loop as closing the window does (its page gets the same last moment), instead of ending
// the process mid-way. The handlers stay while this object lives: a signal that comes while the close is
// under way changes nothing, so a second Ctrl+C cannot cut the page's last moment short.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    static gboolean on_signal(gpointer self);
    static gboolean on_turn(gpointer self);

    std::array<guint, 3> sources_{};
    guint turn_timer_ = 0;
};

}  // namespace studara::platform
