#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace studara {

// Deepest nesting of arrays and objects that a quiz file may hold.
inline constexpr int max_quiz_nesting = 127;

// The acceptance rule for a file found in a quiz folder: valid UTF-8, exactly one JSON
// document with only JSON white space around it (no byte-order mark), nested at most
// `max_quiz_nesting` deep, an object whose `questoes` is a non-empty array and whose
// `nomeSimulado` is a non-empty string. Answers the parsed document, or nothing.
std::optional<nlohmann::json> accept_quiz_document(std::string_view file_bytes);

// The path answered for an entry of a listed folder: the folder as the caller gave it,
// a "/" unless it already ends in "/" or "\", then the entry's name.
std::string quiz_entry_path(std::string_view folder, std::string_view entry_name);

}
