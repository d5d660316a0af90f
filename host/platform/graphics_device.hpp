#pragma once

#include <filesystem>

namespace studara::platform {

// Whether the machine has a GPU that programs may draw with: a DRM render node
// (renderD…) in the device folder. Without one, GL is drawn by the processor.
bool gpu_render_node_present(const std::filesystem::path& device_folder = "/dev/dri");

}  // namespace studara::platform
