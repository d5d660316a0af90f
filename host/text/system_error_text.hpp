#pragma once
#include <string>
#include <string_view>

namespace studara::text {

// The form every native command uses for a failure the system reported:
// the system's message, then " (os error N)".
std::string system_error_text(std::string_view message, int code);

// The same form for an errno value, with the C library's message for it.
std::string errno_text(int error_number);

}  // namespace studara::text
