#pragma once
#include <simdjson.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studara::commands {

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
    // deeper than `max_depth`. `source` is the document's text, which the parser's padding follows.
    // The root members are valid until the next document, and while its text lives (names without
    // escapes are views of it).
    bool write(simdjson::ondemand::document& document, std::string_view source, int max_depth, std::string& out);
    const std::vector<RootMember>& root_members() const { return root_members_; }

private:
    // A member as read: its name, and where its text lies in the compact text.
    struct Member {
        std::string_view name;
        std::size_t name_begin = 0;   // the quote that opens its name
        std::size_t value_begin = 0;  // past the colon
        std::size_t value_end = 0;
        std::size_t first_object = 0;  // the index of the first object read after its name
    };
    // An object whose members are written in another order than they were read, or that holds one.
    struct Object {
        std::size_t begin = 0;  // its braces in the compact text
        std::size_t end = 0;
        std::size_t after_inner = 0;   // the index of the first object read after this one and all inside it
        bool reordered = false;        // else its text stands as it is, but for the objects inside it
        std::size_t first_member = 0;  // its members, sorted, in sorted_members_
        std::size_t past_members = 0;
    };

    bool write_value(simdjson::ondemand::value value, int depth);
    bool write_object(simdjson::ondemand::object object, int depth);
    bool write_array(simdjson::ondemand::array array, int depth);
    bool write_name(simdjson::ondemand::field& field, Member& member);
    // Whether a name or a string of the source holds an escape.
    bool holds_backslash(std::string_view token) {
        if (next_backslash_ < token.data()) find_backslash_from(token.data());
        return next_backslash_ < token.data() + token.size();
    }
    void find_backslash_from(const char* token);
    void emit_text(std::size_t begin, std::size_t end, std::size_t first_object, std::string& out);
    void emit_object(const Object& object, std::string& out);
    void put(char c) { compact_[length_++] = c; }
    void put(std::string_view text) {
        text.copy(compact_.data() + length_, text.size());
        length_ += text.size();
    }
    // Most tokens of the source are short: they are copied as a fixed block, which takes two moves
    // rather than a call. The source's padding and the compact text's spare room hold the excess.
    static constexpr std::size_t short_token = 32;
    void put_token(std::string_view token) {
        if (token.size() > short_token) return put(token);
        std::memcpy(compact_.data() + length_, token.data(), short_token);
        length_ += token.size();
    }
    static void sort_by_name(std::vector<Member>::iterator first, std::vector<Member>::iterator last);

    int max_depth_ = 0;
    std::string_view source_;
    const char* next_backslash_ = nullptr;  // the first backslash past the strings read, or the source's end
    // The document in compact text, its members in the order read; never longer than the source,
    // so sized to it (and a short token's room) once.
    std::string compact_;
    std::size_t length_ = 0;
    // The members of the objects still open, innermost last.
    std::vector<Member> open_members_;
    // The objects that the compact text needs reordered, in the order their braces open.
    std::vector<Object> objects_;
    std::vector<Member> sorted_members_;
    std::string escaped_name_;
    std::vector<RootMember> root_members_;
};

}  // namespace studara::commands
