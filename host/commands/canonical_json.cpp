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
        assembled_.resize(static_cast<std::size_t>(max_depth) + 1);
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

bool CanonicalJsonWriter::write_object(simdjson::ondemand::object object, int depth, std::string& out) {
    if (depth > max_depth_) return false;
    auto& members = members_[static_cast<std::size_t>(depth)];
    members.clear();
    // The values are written one after another where the object starts, then the object
    // is assembled in order of the names and put in their place.
    const std::size_t start = out.size();
    for (auto field : object) {
        simdjson::ondemand::field member;
        std::string_view name;
        if (std::move(field).get(member) != simdjson::SUCCESS || member.unescaped_key().get(name) != simdjson::SUCCESS)
            return false;
        const std::size_t begin = out.size();
        if (!write_value(member.value(), depth, out)) return false;
        members.push_back({name, begin, out.size()});
    }
    // Stable: among repeated names the last one stays last, and is the one kept.
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.name < b.name; });

    auto& assembled = assembled_[static_cast<std::size_t>(depth)];
    assembled.clear();
    assembled += '{';
    const bool root = depth == 1;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i + 1].name == members[i].name) continue;
        if (assembled.size() > 1) assembled += ',';
        append_json_string(assembled, members[i].name);
        assembled += ':';
        if (root) root_members_.push_back({members[i].name, start + assembled.size(), 0});
        assembled.append(out, members[i].begin, members[i].end - members[i].begin);
        if (root) root_members_.back().end = start + assembled.size();
    }
    assembled += '}';
    out.resize(start);
    out += assembled;
    return true;
}

}  // namespace studara::commands
