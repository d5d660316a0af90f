#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace studara::commands {

// Answered when no installed font could be named.
inline constexpr std::array<std::string_view, 5> FALLBACK_FONTS{"Inter", "Roboto", "Segoe UI", "Arial", "Verdana"};

// A registered font name with its " (TrueType)", " (OpenType)" and " (All faces)"
// markers removed and white space trimmed; nothing when no name is left.
std::optional<std::string> font_name_from_registration(std::string_view registered_name);

// The name of a font file without its extension, for the extensions ttf, otf and ttc in
// any letter case; nothing for any other file name.
std::optional<std::string> font_name_from_file_name(std::string_view file_name);

// The command's answer: the names in ascending byte order, or FALLBACK_FONTS when empty.
nlohmann::json font_list_answer(const std::set<std::string>& names);

}  // namespace studara::commands
