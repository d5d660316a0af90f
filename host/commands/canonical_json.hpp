#pragma once
#include <simdjson.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studara::commands {

// Appends `text` (valid UTF-8) as a JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text);

// Writes one JSON document whose root is an object, read by simdjson's on-demand
// parser, as compact JSON text:
// the members of every object in ascending byte order of their names, the last of
// repeated names kept, strings and numbers as they stand in the source. Every value is
// read on the way, so a document that is not valid JSON fails. Keeps its buffers from one
// document to the next.
class CanonicalJsonWriter {
public:
    // A member of the root object as written: its name and where its value's text lies.
    struct RootMember {
        std::string_view name;
        std::size_t begin;
        std::size_t end;
    };

    // Appends the document's text to `out`; false, with `out` in an unspecified state, when
    // the document is invalid, not an object, holds anything after it, or nests arrays and objects
    // deeper than `max_depth`. The root members are valid until the next document, and while its
    // text lives (names without escapes are views of it).
    bool write(simdjson::ondemand::document& document, int max_depth, std::string& out);
    const std::vector<RootMember>& root_members() const { return root_members_; }

private:
    struct Member {
        std::string_view name;
        bool plain = false;     // the name as it stands in the source, no escape in it
        std::size_t begin = 0;  // the value's text in its depth's buffer
        std::size_t end = 0;
    };

    bool write_value(simdjson::ondemand::value value, int depth, std::string& out);
    bool write_object(simdjson::ondemand::object object, int depth, std::string& out);
    bool write_array(simdjson::ondemand::array array, int depth, std::string& out);
    static bool read_name(simdjson::ondemand::field& field, Member& member);
    static void sort_by_name(std::vector<Member>& members);

    int max_depth_ = 0;
    // One set per depth, reused: the members seen and the text of their values.
    std::vector<std::vector<Member>> members_;
    std::vector<std::string> values_;
    std::vector<RootMember> root_members_;
};

}  // namespace studara::commands
