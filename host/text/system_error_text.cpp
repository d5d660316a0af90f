#include "text/system_error_text.hpp"

#include <cstring>

namespace studara::text {

std::string system_error_text(std::string_view message, int code) {
    std::string text{message};
    text += " (os error ";
    text += std::to_string(code);
    text += ')';
    return text;
}

std::string errno_text(int error_number) {
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* message = strerror_r(error_number, buffer, sizeof buffer);
    return system_error_text(message, error_number);
}

}  // namespace studara::text
