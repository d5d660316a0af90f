#pragma once
#include <string>
#include <vector>

namespace studara::platform {

// What the system's font configuration knows, read afresh on each call: every family
// name of every installed face, and the file name (without folder) of every font file.
struct FontSources {
    std::vector<std::string> family_names;
    std::vector<std::string> file_names;
};

FontSources installed_font_sources();

}  // namespace studara::platform
