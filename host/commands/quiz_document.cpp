#include "commands/quiz_document.hpp"

#include <algorithm>

namespace studara::commands {
namespace {

bool starts_with_byte_order_mark(std::string_view bytes) { return bytes.starts_with("\xEF\xBB\xBF"); }

bool has_quiz_shape(const std::vector<CanonicalJsonWriter::RootMember>& members, std::string_view text) {
    const auto value_of = [&](std::string_view name) -> std::string_view {
        const auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.name == name; });
        return found == members.end() ? std::string_view{} : text.substr(found->begin, found->end - found->begin);
    };
    // Written compactly: an empty array is exactly "[]" and an empty string exactly "\"\"".
    const auto questions = value_of("questoes");
    const auto title = value_of("nomeSimulado");
    return questions.starts_with('[') && questions != "[]" && title.starts_with('"') && title != "\"\"";
}

}  // namespace

bool QuizDocumentReader::accept(const std::string& file_bytes, std::string& out) {
    // The parser would skip a byte-order mark; quiz files must not have one.
    if (starts_with_byte_order_mark(file_bytes)) return false;
    // The parser checks the UTF-8 of the whole text before reading any of it.
    simdjson::ondemand::document document;
    if (parser_.iterate(file_bytes.data(), file_bytes.size(), file_bytes.capacity()).get(document) != simdjson::SUCCESS)
        return false;
    return writer_.write(document, file_bytes, max_quiz_nesting, out) && has_quiz_shape(writer_.root_members(), out);
}

std::optional<std::string> accept_quiz_document(std::string_view file_bytes) {
    std::string padded;
    padded.reserve(file_bytes.size() + QuizDocumentReader::padding);
    padded.assign(file_bytes);
    std::string text;
    QuizDocumentReader reader;
    if (!reader.accept(padded, text)) return std::nullopt;
    return text;
}

std::string quiz_entry_path(std::string_view folder, std::string_view entry_name) {
    std::string path{folder};
    if (!path.ends_with('/') && !path.ends_with('\\')) path += '/';
    path += entry_name;
    return path;
}

}  // namespace studara::commands
