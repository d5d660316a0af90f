#pragma once

#include <string_view>

namespace studara::platform {

// Tells the user that the web view runtime is missing, with a link to its
// install page, and returns once the dialog has been closed.
void show_runtime_missing_dialog(std::string_view install_page);

}  // namespace studara::platform
