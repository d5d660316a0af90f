#pragma once

#include "app/app_context.hpp"

#include <string>
#include <variant>

namespace studara::app {

inline constexpr std::size_t context_thread_stack_bytes = 8 * 1024 * 1024;

struct ContextThreadFailure {
    enum class Kind { thread_not_created, building_failed };
    Kind kind;
    std::string description;
};

// Runs build_app_context on a thread of its own with an 8 MiB stack; the
// calling thread waits for it.
std::variant<AppContext, ContextThreadFailure> build_app_context_on_context_thread(assets::AssetTable assets);

}  // namespace studara::app
