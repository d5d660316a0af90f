#pragma once
#include "commands/canonical_json.hpp"

#include <simdjson.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace studara::commands {

// Deepest nesting of arrays and objects that a quiz file may hold.
inline constexpr int max_quiz_nesting = 127;

// Largest quiz file that is read; a bigger one is left out like an unreadable file, so
// that a huge or sparse file can never exhaust the memory.
inline constexpr std::size_t max_quiz_file_bytes = std::size_t{64} << 20;

// The acceptance rule for a file found in a quiz folder: valid UTF-8, exactly one JSON
// document with only JSON white space around it (no byte-order mark), nested at most
// `max_quiz_nesting` deep, an object whose `questoes` is a non-empty array and whose
// `nomeSimulado` is a non-empty string. Reads one file after another, keeping its
// buffers from one to the next.
class QuizDocumentReader {
public:
    // Bytes of spare capacity that a file's text must have after its end.
    static constexpr std::size_t padding = simdjson::SIMDJSON_PADDING;

    // Appends the accepted document to `out` as compact JSON text, the members of every
    // object in ascending byte order of their names and the last of repeated names kept.
    // False when the file fails the rule; `out` must then be cut back by the caller.
    bool accept(const std::string& file_bytes, std::string& out);

private:
    simdjson::ondemand::parser parser_;
    CanonicalJsonWriter writer_;
};

// The same rule for one text: the accepted document's JSON text, or nothing.
std::optional<std::string> accept_quiz_document(std::string_view file_bytes);

// The path answered for an entry of a listed folder: the folder as the caller gave it,
// a "/" unless it already ends in "/" or "\", then the entry's name.
std::string quiz_entry_path(std::string_view folder, std::string_view entry_name);

}  // namespace studara::commands
