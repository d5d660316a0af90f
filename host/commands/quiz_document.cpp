#include "quiz_document.hpp"

#include "utf8.hpp"

namespace studara {
namespace {

bool starts_with_byte_order_mark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF");
}

// Deepest nesting of arrays and objects, brackets inside strings not counted. Exact for
// any valid document; what it says of an invalid one does not matter, it fails to parse.
int nesting_depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        switch (c) {
        case '"': in_string = true; break;
        case '[':
        case '{':
            if (++depth > deepest) deepest = depth;
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return deepest;
}

bool has_quiz_shape(const nlohmann::json& document) {
    if (!document.is_object()) return false;
    const auto questions = document.find("questoes");
    if (questions == document.end() || !questions->is_array() || questions->empty()) return false;
    const auto title = document.find("nomeSimulado");
    return title != document.end() && title->is_string() && !title->get_ref<const std::string&>().empty();
}

}

std::optional<nlohmann::json> accept_quiz_document(std::string_view file_bytes) {
    if (!is_valid_utf8(file_bytes)) return std::nullopt;
    // The JSON reader would skip a byte-order mark; quiz files must not have one.
    if (starts_with_byte_order_mark(file_bytes)) return std::nullopt;
    if (nesting_depth(file_bytes) > max_quiz_nesting) return std::nullopt;
    auto document = nlohmann::json::parse(file_bytes, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !has_quiz_shape(document)) return std::nullopt;
    return document;
}

std::string quiz_entry_path(std::string_view folder, std::string_view entry_name) {
    std::string path{folder};
    if (!path.ends_with('/') && !path.ends_with('\\')) path += '/';
    path += entry_name;
    return path;
}

}
