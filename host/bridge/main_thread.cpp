#include "bridge/main_thread.hpp"

#include "common/contained.hpp"

#include <glib.h>

#include <memory>

namespace studara::bridge {

namespace {

using Work = std::function<void()>;

gboolean run_once(gpointer data) {
    common::run_contained("tarefa da janela", *static_cast<Work*>(data));
    return G_SOURCE_REMOVE;
}

void drop(gpointer data) { delete static_cast<Work*>(data); }

}  // namespace

void run_on_main_thread(std::function<void()> work) {
    auto owned = std::make_unique<Work>(std::move(work));
    // GLib owns the work from here and frees it with drop().
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, owned.release(), drop);
}

}  // namespace studara::bridge
