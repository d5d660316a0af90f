/*
 * Serves the fs facility's two operations, whole-file text reading and writing, after checking the
 * path against the shared file scope. Any other operation returns false, leaving the request
 * unanswered for the caller.
 */
#include "bridge/fs_facility.hpp"

#include "bridge/command_arguments.hpp"
#include "bridge/text_files.hpp"
#include "text/path_text.hpp"

namespace studara::bridge {

FsFacility::FsFacility(const FileScope& scope) : scope_(scope) {}

bool FsFacility::call(std::string_view operation, const BridgeRequest& request) {
    const bool reading = operation == "read_text_file";
    if (!reading && operation != "write_text_file") return false;

    auto path = take_string_argument(request.arguments, operation, "path");
    if (auto* error = std::get_if<commands::CommandError>(&path)) {
        request.responder.answer(*error);
        return true;
    }
    const std::string& shown = std::get<std::string>(path);
    const auto named = text::path_of_text(shown);
    // A path that text::path_of_text cannot convert is refused with the same message as one
    // outside the scope; the message shows the text as sent.
    if (!named || !scope_.contains(*named)) {
        request.responder.reject("Acesso negado: o arquivo " + shown +
                                 " não foi escolhido numa janela de arquivos nesta sessão.");
        return true;
    }
    const std::string& file = *named;

    if (reading) {
        request.responder.answer(read_text_file(file));
        return true;
    }
    // The data argument is read only after the path passed the scope check, so a refused path is
    // reported before a missing data argument.
    auto text = take_string_argument(request.arguments, operation, "data");
    if (auto* error = std::get_if<commands::CommandError>(&text)) request.responder.answer(*error);
    else request.responder.answer(write_text_file(file, std::get<std::string>(text)));
    return true;
}

}  // namespace studara::bridge
