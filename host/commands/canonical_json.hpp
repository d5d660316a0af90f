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
// read on the way, so a document that is not valid JSON fails. The document is read
// into a tree of views of its text first, whose objects are sorted by moving their
// members' records, and then written out at once, so each value's text is copied once.
// Keeps its buffers from one document to the next.
class CanonicalJsonWriter {
public:
    // A member of the root object as written: its name and where its value's text lies.
    struct RootMember {
        std::string_view name;
        std::size_t begin;
        std::size_t end;
    };

    // Appends the document's text to `out`; false, with `out` unchanged, when the
    // document is invalid, not an object, holds anything after it, or nests arrays and
    // objects deeper than `max_depth`. The root members are valid until the next
    // document, and while its text lives (names without escapes are views of it).
    bool write(simdjson::ondemand::document& document, int max_depth, std::string& out);
    const std::vector<RootMember>& root_members() const { return root_members_; }

private:
    static constexpr std::size_t no_node = static_cast<std::size_t>(-1);

    // A value as read: a scalar's text in the source, or an object or array read before.
    struct Value {
        std::string_view text;
        std::size_t node = no_node;
    };
    struct Member {
        std::string_view name;
        bool plain = false;  // the name as it stands in the source, no escape in it
        Value value;
    };
    // An object's members (sorted, repeated names dropped) or an array's elements: a
    // block of `members_` or `elements_`.
    struct Node {
        bool object = false;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    bool read_value(simdjson::ondemand::value value, int depth, Value& read);
    bool read_object(simdjson::ondemand::object object, int depth, Value& read);
    bool read_array(simdjson::ondemand::array array, int depth, Value& read);
    static bool read_name(simdjson::ondemand::field& field, Member& member);
    static void sort_by_name(std::vector<Member>& members);
    void write_value(const Value& value, std::string& out) const;
    static void write_name(const Member& member, std::string& out);

    int max_depth_ = 0;
    std::vector<Node> nodes_;
    std::vector<Member> members_;
    std::vector<Value> elements_;
    // One set per depth, for the object or array being read there.
    std::vector<std::vector<Member>> open_members_;
    std::vector<std::vector<Value>> open_elements_;
    std::vector<RootMember> root_members_;
};

}  // namespace studara::commands
