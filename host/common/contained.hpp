#pragma once
#include <cstdio>
#include <exception>
#include <utility>

namespace studara::common {

// Runs `work` so that nothing it throws leaves the caller: an exception that left a
// thread or unwound through GLib's C frames would end the program. Answers false, after
// writing what failed and where to the error stream, when `work` threw.
template <typename Work>
bool run_contained(const char* where, Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "studara: falha interna em %s: %s\n", where, error.what());
    } catch (...) {
        std::fprintf(stderr, "studara: falha interna em %s\n", where);
    }
    return false;
}

}  // namespace studara::common
