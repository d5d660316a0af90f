#include "commands/canonical_json.hpp"

#include <algorithm>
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

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(text, plain);
    out += '"';
}

bool CanonicalJsonWriter::write(simdjson::ondemand::document& document, int max_depth, std::string& out) {
    max_depth_ = max_depth;
    root_members_.clear();
    if (members_.size() < static_cast<std::size_t>(max_depth) + 1) {
        members_.resize(static_cast<std::size_t>(max_depth) + 1);
        values_.resize(static_cast<std::size_t>(max_depth) + 1);
    }
    simdjson::ondemand::object object;
    const bool written = document.get_object().get(object) == simdjson::SUCCESS && write_object(object, 1, out);
    // Past the root object there must be nothing but white space.
    return written && document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

bool CanonicalJsonWriter::write_value(simdjson::ondemand::value value, int depth, std::string& out) {
    json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
    case json_type::object: {
        simdjson::ondemand::object object;
        return value.get_object().get(object) == simdjson::SUCCESS && write_object(object, depth + 1, out);
    }
    case json_type::array: {
        simdjson::ondemand::array array;
        return value.get_array().get(array) == simdjson::SUCCESS && write_array(array, depth + 1, out);
    }
    default: break;
    }
    // Scalars are copied from the source once read, which checks them.
    const std::string_view token = without_trailing_space(value.raw_json_token());
    bool valid = false;
    switch (type) {
    case json_type::number: valid = !value.get_double().error(); break;
    // The parser has checked the UTF-8 and the control characters of every string
    // already: only escapes are left to check.
    case json_type::string: valid = token.find('\\') == std::string_view::npos || !value.get_string().error(); break;
    case json_type::boolean: valid = !value.get_bool().error(); break;
    default: {
        bool is_null = false;
        valid = value.is_null().get(is_null) == simdjson::SUCCESS && is_null;
    }
    }
    if (valid) out += token;
    return valid;
}

bool CanonicalJsonWriter::write_array(simdjson::ondemand::array array, int depth, std::string& out) {
    if (depth > max_depth_) return false;
    out += '[';
    bool first = true;
    for (auto element : array) {
        simdjson::ondemand::value value;
        if (std::move(element).get(value) != simdjson::SUCCESS) return false;
        if (!first) out += ',';
        first = false;
        if (!write_value(value, depth, out)) return false;
    }
    out += ']';
    return true;
}

bool CanonicalJsonWriter::read_name(simdjson::ondemand::field& field, Member& member) {
    // Most names hold no escape: their bytes stand in the source as they are (the parser has
    // checked them), so they are neither decoded nor escaped again.
    const char* raw = field.key().raw();
    std::size_t length = 0;
    while (raw[length] != '"' && raw[length] != '\\') ++length;
    member.plain = raw[length] == '"';
    if (member.plain) {
        member.name = {raw, length};
        return true;
    }
    return field.unescaped_key().get(member.name) == simdjson::SUCCESS;
}

bool CanonicalJsonWriter::write_object(simdjson::ondemand::object object, int depth, std::string& out) {
    if (depth > max_depth_) return false;
    const auto level = static_cast<std::size_t>(depth);
    auto& members = members_[level];
    auto& values = values_[level];
    members.clear();
    values.clear();
    // The values are written one after another into this depth's buffer, then the object is
    // written out in order of the names: each level copies its text once.
    for (auto field : object) {
        simdjson::ondemand::field read;
        Member member;
        if (std::move(field).get(read) != simdjson::SUCCESS || !read_name(read, member)) return false;
        member.begin = values.size();
        if (!write_value(read.value(), depth, values)) return false;
        member.end = values.size();
        members.push_back(member);
    }
    sort_by_name(members);

    out += '{';
    const bool root = depth == 1;
    bool first = true;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Among repeated names the last one comes last, and is the one kept.
        if (i + 1 < members.size() && members[i + 1].name == members[i].name) continue;
        if (!first) out += ',';
        first = false;
        const Member& member = members[i];
        if (member.plain) {
            out += '"';
            out += member.name;
            out += '"';
        } else {
            append_json_string(out, member.name);
        }
        out += ':';
        if (root) root_members_.push_back({member.name, out.size(), out.size() + (member.end - member.begin)});
        out.append(values, member.begin, member.end - member.begin);
    }
    out += '}';
    return true;
}

// Stable, so that repeated names keep the order they were read in. Objects mostly have a few
// members: an insertion sort needs no buffer for them.
void CanonicalJsonWriter::sort_by_name(std::vector<Member>& members) {
    constexpr std::size_t few = 16;
    const auto by_name = [](const Member& a, const Member& b) { return a.name < b.name; };
    if (members.size() > few) {
        std::stable_sort(members.begin(), members.end(), by_name);
        return;
    }
    for (std::size_t i = 1; i < members.size(); ++i) {
        const Member moving = members[i];
        std::size_t j = i;
        for (; j > 0 && by_name(moving, members[j - 1]); --j) members[j] = members[j - 1];
        members[j] = moving;
    }
}

}  // namespace studara::commands
