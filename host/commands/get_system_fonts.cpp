/*
 * Gathers installed font names from the platform's registered families and font file names. Each
 * source is normalised by its own rule and merged into one answer.
 */
#include "commands/get_system_fonts.hpp"

#include "commands/font_names.hpp"
#include "platform/font_catalog.hpp"

namespace studara::commands {

CommandResult get_system_fonts() {
    const auto sources = platform::installed_font_sources();
    // The std::set drops names that both sources give and keeps the answer in byte order.
    std::set<std::string> names;
    for (const auto& family : sources.family_names)
        if (auto name = font_name_from_registration(family)) names.insert(std::move(*name));
    for (const auto& file_name : sources.file_names)
        if (auto name = font_name_from_file_name(file_name)) names.insert(std::move(*name));
    return font_list_answer(names);
}

}  // namespace studara::commands
