#include "bridge/worker_pool.hpp"

#include "common/contained.hpp"

#include <stdexcept>
#include <utility>

namespace studara::bridge {

namespace {

using Task = std::function<void()>;

void run_task(gpointer data, gpointer /*pool_data*/) {
    const std::unique_ptr<Task> task(static_cast<Task*>(data));
    // A task that fails drops its request, whose caller is then told so.
    common::run_contained("tarefa em segundo plano", *task);
}

// GLib wakes its threads with the marker 1 when a pool is freed at once, and a
// marker left in the queue reaches this function too: it is no task of ours.
constexpr guint kPoolWakeUpMarker = 1;

void drop_task(gpointer data) {
    if (GPOINTER_TO_UINT(data) == kPoolWakeUpMarker) return;
    delete static_cast<Task*>(data);
}

}  // namespace

void WorkerPool::PoolFree::operator()(GThreadPool* pool) const { g_thread_pool_free(pool, TRUE, FALSE); }

WorkerPool::WorkerPool() {
    GError* error = nullptr;
    // Shared threads without a limit: a slow folder scan never holds up a fetch.
    pool_.reset(g_thread_pool_new_full(run_task, nullptr, drop_task, -1, FALSE, &error));
    if (!pool_) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("não foi possível criar as threads de trabalho: " + message);
    }
}

void WorkerPool::run(std::function<void()> task) {
    // The task is queued even when no new thread could be started for it;
    // a running thread takes it up then.
    g_thread_pool_push(pool_.get(), std::make_unique<Task>(std::move(task)).release(), nullptr);
}

}  // namespace studara::bridge
