/*
 * Builds the AppContext on a pthread with a stack of context_thread_stack_bytes while the caller
 * blocks until it ends. The job struct is shared, and the caller reads it only after pthread_join.
 * Exceptions are caught on the worker and become building_failed with their message; a stack size
 * or thread creation error becomes thread_not_created.
 */
#include "app/context_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>

namespace studara::app {

namespace {

struct ContextJob {
    assets::AssetTable assets;
    std::optional<AppContext> context;
    std::string failure;
};

void* build_context(void* argument) {
    auto& job = *static_cast<ContextJob*>(argument);
    pthread_setname_np(pthread_self(), "build-context");
    try {
        job.context = build_app_context(std::move(job.assets));
    } catch (const std::exception& error) {
        job.failure = error.what();
    } catch (...) {
        job.failure = "unknown error";
    }
    return nullptr;
}

// Code 11 gives strerror's text followed by " (os error 11)".
std::string os_error(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

}  // namespace

std::variant<AppContext, ContextThreadFailure> build_app_context_on_context_thread(assets::AssetTable assets) {
    ContextJob job{std::move(assets), std::nullopt, {}};

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int status = pthread_attr_setstacksize(&attributes, context_thread_stack_bytes);
    pthread_t thread{};
    if (status == 0) status = pthread_create(&thread, &attributes, &build_context, &job);
    pthread_attr_destroy(&attributes);
    if (status != 0) return ContextThreadFailure{ContextThreadFailure::Kind::thread_not_created, os_error(status)};

    pthread_join(thread, nullptr);
    if (!job.context) return ContextThreadFailure{ContextThreadFailure::Kind::building_failed, job.failure};
    return std::move(*job.context);
}

}  // namespace studara::app
