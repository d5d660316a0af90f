#pragma once
#include <optional>
#include <string>

namespace studara::platform {

// Hands `target` (a folder, a web address, a mailto: link ...) to the desktop's default
// handler, `xdg-open` found on PATH. No shell is involved and the handler is not waited
// for. Answers nothing on success, or the failure text: "program not found" when
// xdg-open is missing, otherwise the system's error text.
std::optional<std::string> open_with_default_handler(const std::string& target);

}  // namespace studara::platform
