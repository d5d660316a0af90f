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
    nodes_.clear();
    members_.clear();
    elements_.clear();
    if (open_members_.size() < static_cast<std::size_t>(max_depth) + 1) {
        open_members_.resize(static_cast<std::size_t>(max_depth) + 1);
        open_elements_.resize(static_cast<std::size_t>(max_depth) + 1);
    }
    simdjson::ondemand::object object;
    Value root;
    if (document.get_object().get(object) != simdjson::SUCCESS || !read_object(object, 1, root)) return false;
    // Past the root object there must be nothing but white space.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) return false;

    const Node& node = nodes_[root.node];
    out += '{';
    for (std::size_t i = node.first; i < node.first + node.count; ++i) {
        if (i != node.first) out += ',';
        write_name(members_[i], out);
        out += ':';
        const std::size_t begin = out.size();
        write_value(members_[i].value, out);
        root_members_.push_back({members_[i].name, begin, out.size()});
    }
    out += '}';
    return true;
}

bool CanonicalJsonWriter::read_value(simdjson::ondemand::value value, int depth, Value& read) {
    json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
    case json_type::object: {
        simdjson::ondemand::object object;
        return value.get_object().get(object) == simdjson::SUCCESS && read_object(object, depth + 1, read);
    }
    case json_type::array: {
        simdjson::ondemand::array array;
        return value.get_array().get(array) == simdjson::SUCCESS && read_array(array, depth + 1, read);
    }
    default: break;
    }
    // Scalars are written from the source as they stand, once read, which checks them.
    read.text = without_trailing_space(value.raw_json_token());
    switch (type) {
    case json_type::number: return !value.get_double().error();
    // The parser has checked the UTF-8 and the control characters of every string
    // already: only escapes are left to check.
    case json_type::string: return read.text.find('\\') == std::string_view::npos || !value.get_string().error();
    case json_type::boolean: return !value.get_bool().error();
    default: {
        bool is_null = false;
        return value.is_null().get(is_null) == simdjson::SUCCESS && is_null;
    }
    }
}

bool CanonicalJsonWriter::read_array(simdjson::ondemand::array array, int depth, Value& read) {
    if (depth > max_depth_) return false;
    auto& elements = open_elements_[static_cast<std::size_t>(depth)];
    elements.clear();
    for (auto element : array) {
        simdjson::ondemand::value value;
        Value item;
        if (std::move(element).get(value) != simdjson::SUCCESS || !read_value(value, depth, item)) return false;
        elements.push_back(item);
    }
    read.node = nodes_.size();
    nodes_.push_back({false, elements_.size(), elements.size()});
    elements_.insert(elements_.end(), elements.begin(), elements.end());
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

bool CanonicalJsonWriter::read_object(simdjson::ondemand::object object, int depth, Value& read) {
    if (depth > max_depth_) return false;
    auto& members = open_members_[static_cast<std::size_t>(depth)];
    members.clear();
    for (auto field : object) {
        simdjson::ondemand::field read_field;
        Member member;
        if (std::move(field).get(read_field) != simdjson::SUCCESS || !read_name(read_field, member) ||
            !read_value(read_field.value(), depth, member.value))
            return false;
        members.push_back(member);
    }
    sort_by_name(members);
    read.node = nodes_.size();
    nodes_.push_back({true, members_.size(), 0});
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Among repeated names the last one comes last, and is the one kept.
        if (i + 1 < members.size() && members[i + 1].name == members[i].name) continue;
        members_.push_back(members[i]);
    }
    nodes_.back().count = members_.size() - nodes_.back().first;
    return true;
}

void CanonicalJsonWriter::write_name(const Member& member, std::string& out) {
    if (member.plain) {
        out += '"';
        out += member.name;
        out += '"';
    } else {
        append_json_string(out, member.name);
    }
}

void CanonicalJsonWriter::write_value(const Value& value, std::string& out) const {
    if (value.node == no_node) {
        out += value.text;
        return;
    }
    const Node& node = nodes_[value.node];
    out += node.object ? '{' : '[';
    for (std::size_t i = node.first; i < node.first + node.count; ++i) {
        if (i != node.first) out += ',';
        if (node.object) {
            write_name(members_[i], out);
            out += ':';
            write_value(members_[i].value, out);
        } else {
            write_value(elements_[i], out);
        }
    }
    out += node.object ? '}' : ']';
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
