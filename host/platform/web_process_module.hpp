#pragma once

#include <string>

namespace studara::platform {

// The folder of the host's module for WebKit's web process: beside the program in a
// build, else where it is installed, relative to the program's own folder.
std::string web_process_module_folder();

}  // namespace studara::platform
