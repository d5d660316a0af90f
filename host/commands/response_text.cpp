/*
 * Turns a fetched body into the command's text answer. It picks the encoding from the Content-Type
 * charset, decodes to UTF-8, then enforces the size limit.
 */
#include "commands/response_text.hpp"

#include "commands/content_type.hpp"
#include "commands/encoding_labels.hpp"
#include "commands/text_decoding.hpp"

namespace studara::commands {

CommandResult response_text_answer(std::string_view body, std::optional<std::string_view> content_type) {
    // UTF-8 stays in effect when there is no header, no charset, or a label that names no known
    // encoding.
    std::string_view encoding = "UTF-8";
    if (content_type) {
        if (const auto charset = charset_of_content_type(*content_type))
            if (const auto named = encoding_for_label(*charset)) encoding = *named;
    }
    std::string text = decode_text(body, encoding);
    // The limit applies to the decoded UTF-8, which may be longer or shorter than the received
    // bytes.
    if (text.size() > MAX_RESPONSE_BYTES) return CommandError{"Response too large"};
    return nlohmann::json(std::move(text));
}

}  // namespace studara::commands
