/*
 * Finds the web process module folder from the running program's own path.
 */
#include "platform/web_process_module.hpp"

#include <filesystem>
#include <system_error>

namespace studara::platform {

std::string web_process_module_folder() {
    std::error_code error;
    // When the link cannot be read the path is empty, so both candidates become relative to the
    // working directory.
    const auto program_folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const auto built = program_folder / "web-process";
    if (std::filesystem::is_directory(built, error)) return built.string();
    return (program_folder / STUDARA_WEB_PROCESS_FROM_PROGRAM).lexically_normal().string();
}

}  // namespace studara::platform
