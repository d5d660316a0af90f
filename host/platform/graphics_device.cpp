#include "platform/graphics_device.hpp"

#include "common/sealed_text.hpp"

#include <fcntl.h>

#include <string_view>
#include <system_error>

namespace studara::platform {

namespace {

// A node that this user may not open (outside the render group, in a container, in a remote
// session) is no GPU for this program's drawing.
bool opens_for_drawing(const std::filesystem::path& node) {
    return common::UniqueFd(::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY)).get() >= 0;
}

}  // namespace

bool gpu_render_node_present(const std::filesystem::path& device_folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(device_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (std::string_view(entry->path().filename().native()).starts_with("renderD") &&
            opens_for_drawing(entry->path()))
            return true;
    }
    return false;
}

}  // namespace studara::platform
