#include "commands/canonical_json.hpp"

#include "text/json_string.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace studara::commands {
namespace {

using simdjson::ondemand::json_type;

// A scalar's raw token runs up to the next token: drop the white space after it.
std::string_view without_trailing_space(std::string_view token) {
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

// The parser refuses some valid numbers: those whose exponent has more than 18 digits, such as
// 2e-312345678901234567890 (which is 0). The JSON library has the last word on the few it refuses.
bool is_json_number(std::string_view token) {
    return nlohmann::json::parse(token.begin(), token.end(), nullptr, false).is_number();
}

// The parser ends a scalar at a NUL byte as at white space, while its raw token runs on to the next
// structural character: the token must be the value itself and nothing more.
bool is_number_token(std::string_view token) {
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    });
}

// Byte order of names. They mostly differ in their first byte, which is compared here rather than
// by a call to the library's comparison.
[[gnu::always_inline]] inline bool name_precedes(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty() || a.front() == b.front()) return a < b;
    return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front());
}

}  // namespace

bool CanonicalJsonWriter::write(simdjson::ondemand::document& document, std::string_view source, int max_depth,
                                std::string& out) {
    max_depth_ = max_depth;
    source_ = source;
    next_backslash_ = source.data();
    if (compact_.size() < source.size() + short_token) compact_.resize(source.size() + short_token);
    length_ = 0;
    open_members_.clear();
    objects_.clear();
    sorted_members_.clear();
    root_members_.clear();
    simdjson::ondemand::object object;
    const bool written = document.get_object().get(object) == simdjson::SUCCESS && write_object(object, 1);
    // Past the root object there must be nothing but white space.
    if (!written || document.current_location().error() != simdjson::OUT_OF_BOUNDS) return false;
    out.reserve(out.size() + length_);
    emit_object(objects_.front(), out);
    return true;
}

// Inlined into the loops over members and elements: most values are scalars, and a call for each one
// costs more than reading it.
[[gnu::always_inline]] inline bool CanonicalJsonWriter::write_value(simdjson::ondemand::value value, int depth) {
    json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
    case json_type::object: {
        simdjson::ondemand::object object;
        return value.get_object().get(object) == simdjson::SUCCESS && write_object(object, depth + 1);
    }
    case json_type::array: {
        simdjson::ondemand::array array;
        return value.get_array().get(array) == simdjson::SUCCESS && write_array(array, depth + 1);
    }
    default: break;
    }
    // Scalars are copied from the source once read, which checks them. A string must be read: the
    // parser skips a value left unread without checking it, and takes a string before a colon for
    // a name, skipping the rest of its array or object with it.
    const std::string_view token = without_trailing_space(value.raw_json_token());
    bool valid = false;
    switch (type) {
    // A valid number that the parser refuses stays unread, and is skipped as exactly one token.
    case json_type::number:
        valid = is_number_token(token) && (!value.get_double().error() || is_json_number(token));
        break;
    // The parser has checked the UTF-8 and the control characters of every string
    // already: only escapes are left to check, the others are read without decoding.
    case json_type::string:
        valid = token.size() >= 2 && token.back() == '"' &&
                (holds_backslash(token) ? !value.get_string().error() : !value.get_raw_json_string().error());
        break;
    case json_type::boolean: valid = (token == "true" || token == "false") && !value.get_bool().error(); break;
    default: {
        bool is_null = false;
        valid = token == "null" && value.is_null().get(is_null) == simdjson::SUCCESS && is_null;
    }
    }
    if (valid) put_token(token);
    return valid;
}

// Names and strings are met in the order they stand in the source, so the source is searched for
// backslashes once, not once for every one of them.
void CanonicalJsonWriter::find_backslash_from(const char* token) {
    const auto found = source_.find('\\', static_cast<std::size_t>(token - source_.data()));
    next_backslash_ = found == std::string_view::npos ? source_.data() + source_.size() : source_.data() + found;
}

bool CanonicalJsonWriter::write_array(simdjson::ondemand::array array, int depth) {
    if (depth > max_depth_) return false;
    put('[');
    bool first = true;
    for (auto element : array) {
        simdjson::ondemand::value value;
        if (std::move(element).get(value) != simdjson::SUCCESS) return false;
        if (!first) put(',');
        first = false;
        if (!write_value(value, depth)) return false;
    }
    put(']');
    return true;
}

bool CanonicalJsonWriter::write_name(simdjson::ondemand::field& field, Member& member) {
    // The name's closing quote is the last one before its value: only the colon and white space
    // stand between them.
    const char* raw = field.key().raw();
    const char* end = field.value().raw_json_token().data();
    while (*--end != '"') continue;
    const std::string_view raw_name{raw, static_cast<std::size_t>(end - raw)};
    member.name_begin = length_;
    // Most names hold no escape: their bytes stand in the source as they are (the parser has
    // checked them), so they are neither decoded nor escaped again.
    if (!holds_backslash(raw_name)) {
        member.name = raw_name;
        put_token({raw - 1, raw_name.size() + 2});  // with its quotes
        return true;
    }
    if (field.unescaped_key().get(member.name) != simdjson::SUCCESS) return false;
    escaped_name_.clear();
    text::append_json_string(escaped_name_, member.name);
    // Written again, a name is never longer than in the source; the compact text's room is
    // checked all the same, being sized to the source.
    if (length_ + escaped_name_.size() > compact_.size() - short_token) return false;
    put(escaped_name_);
    return true;
}

bool CanonicalJsonWriter::write_object(simdjson::ondemand::object object, int depth) {
    if (depth > max_depth_) return false;
    // Written as read; an object found out of order is reordered when the document is emitted.
    // The root is always written member by member, so that its members' places are known.
    const std::size_t index = objects_.size();
    objects_.push_back({.begin = length_});
    const std::size_t first = open_members_.size();
    bool in_order = depth > 1;
    put('{');
    for (auto field : object) {
        if (field.error() != simdjson::SUCCESS) return false;
        auto&& read = std::move(field).value_unsafe();
        const std::size_t slot = open_members_.size();
        if (slot > first) put(',');
        // Filled where it stays rather than copied there.
        Member& member = open_members_.emplace_back();
        if (!write_name(read, member)) return false;
        put(':');
        member.value_begin = length_;
        member.first_object = objects_.size();
        if (!write_value(read.value(), depth)) return false;
        // The members of the objects inside the value may have moved this one.
        Member& read_member = open_members_[slot];
        read_member.value_end = length_;
        // A repeated name puts the object out of order too: only the last one is kept.
        if (slot > first && !name_precedes(open_members_[slot - 1].name, read_member.name)) in_order = false;
    }
    put('}');

    Object& written = objects_[index];
    written.end = length_;
    written.after_inner = objects_.size();
    if (!in_order) {
        written.reordered = true;
        written.first_member = sorted_members_.size();
        sorted_members_.insert(sorted_members_.end(), open_members_.begin() + static_cast<std::ptrdiff_t>(first),
                               open_members_.end());
        written.past_members = sorted_members_.size();
        sort_by_name(sorted_members_.begin() + static_cast<std::ptrdiff_t>(written.first_member),
                     sorted_members_.end());
    } else if (written.after_inner == index + 1) {
        // In order, and nothing inside it to reorder: its text stands as it is.
        objects_.pop_back();
    }
    open_members_.resize(first);
    return true;
}

// Copies the compact text from `begin` to `end`, reordering the objects inside it, which are
// the recorded ones from `first_object` on that begin before `end`.
void CanonicalJsonWriter::emit_text(std::size_t begin, std::size_t end, std::size_t first_object, std::string& out) {
    std::size_t copied = begin;
    for (std::size_t next = first_object; next < objects_.size() && objects_[next].begin < end;) {
        const Object& inner = objects_[next];
        if (!inner.reordered) {
            ++next;
            continue;
        }
        out.append(compact_.data() + copied, inner.begin - copied);
        emit_object(inner, out);
        copied = inner.end;
        next = inner.after_inner;
    }
    out.append(compact_.data() + copied, end - copied);
}

void CanonicalJsonWriter::emit_object(const Object& object, std::string& out) {
    const bool root = &object == objects_.data();
    out += '{';
    bool first = true;
    for (std::size_t i = object.first_member; i < object.past_members; ++i) {
        const Member& member = sorted_members_[i];
        // Among repeated names the last one comes last, and is the one kept.
        if (i + 1 < object.past_members && sorted_members_[i + 1].name == member.name) continue;
        if (!first) out += ',';
        first = false;
        // The name and its colon come with the value: no object starts among them.
        const std::size_t value_begin = out.size() + (member.value_begin - member.name_begin);
        emit_text(member.name_begin, member.value_end, member.first_object, out);
        if (root) root_members_.push_back({member.name, value_begin, out.size()});
    }
    out += '}';
}

// Stable, so that repeated names keep the order they were read in. Objects mostly have a few
// members: an insertion sort needs no buffer for them.
void CanonicalJsonWriter::sort_by_name(std::vector<Member>::iterator first, std::vector<Member>::iterator last) {
    constexpr std::ptrdiff_t few = 16;
    const auto by_name = [](const Member& a, const Member& b) { return name_precedes(a.name, b.name); };
    if (last - first > few) {
        std::stable_sort(first, last, by_name);
        return;
    }
    for (auto i = first; i != last; ++i) {
        const Member moving = *i;
        auto j = i;
        for (; j != first && by_name(moving, *(j - 1)); --j) *j = *(j - 1);
        *j = moving;
    }
}

}  // namespace studara::commands
