#pragma once

#include <glib.h>

#include <functional>
#include <memory>

namespace studara::bridge {

// Worker threads for the background commands: every task starts as soon as
// it is given, however many are running. Tasks still running when the pool
// goes away are abandoned, not waited for.
class WorkerPool {
public:
    WorkerPool();

    void run(std::function<void()> task);

private:
    struct PoolFree {
        void operator()(GThreadPool* pool) const;
    };
    std::unique_ptr<GThreadPool, PoolFree> pool_;
};

}  // namespace studara::bridge
