/*
 * Serves the page's open and save dialog calls. The options are parsed from the request, and a bad
 * option is answered at once. The dialog then runs and finishes later through a callback, which
 * adds each chosen path to the file scope before resolving the request with the path texts.
 */
#include "bridge/dialog_facility.hpp"

#include "text/path_text.hpp"

namespace studara::bridge {

DialogFacility::DialogFacility(FileDialogs& dialogs, FileScope& scope) : dialogs_(dialogs), scope_(scope) {}

// Answers false for an unknown operation and leaves the reply to the caller; answers true once it
// has taken the request.
bool DialogFacility::call(std::string_view operation, const BridgeRequest& request) {
    if (operation == "open") open(request);
    else if (operation == "save") save(request);
    else return false;
    return true;
}

void DialogFacility::open(const BridgeRequest& request) {
    auto parsed = parse_open_dialog_options(request.arguments, "open");
    if (auto* error = std::get_if<commands::CommandError>(&parsed)) {
        request.responder.answer(*error);
        return;
    }
    const OpenDialogOptions options = std::get<OpenDialogOptions>(parsed);
    // The callback runs when the dialog closes, so it keeps its own copies of the options and the
    // responder; it also captures this.
    dialogs_.choose_to_open(options, [this, options, responder = request.responder](std::vector<std::string> paths) {
        // When no path is chosen, the page gets null.
        if (paths.empty()) {
            responder.resolve(nullptr);
            return;
        }
        std::vector<std::string> texts;
        for (const auto& path : paths) {
            if (options.directory) scope_.add_folder(path);
            else scope_.add_file(path);
            texts.push_back(text::path_text(path));
        }
        // With several paths the page gets an array; otherwise it gets the first path's text
        // alone.
        responder.resolve(options.multiple ? nlohmann::json(texts) : nlohmann::json(texts.front()));
    });
}

void DialogFacility::save(const BridgeRequest& request) {
    auto parsed = parse_save_dialog_options(request.arguments, "save");
    if (auto* error = std::get_if<commands::CommandError>(&parsed)) {
        request.responder.answer(*error);
        return;
    }
    SaveDialogOptions options = std::get<SaveDialogOptions>(parsed);
    // The page may propose the path of a quiz file, given in its path text.
    if (auto path = text::path_of_text(options.default_path)) options.default_path = std::move(*path);
    dialogs_.choose_to_save(options, [this, responder = request.responder](std::vector<std::string> paths) {
        if (paths.empty()) {
            responder.resolve(nullptr);
            return;
        }
        // A save uses only the first path, and only that file joins the scope.
        scope_.add_file(paths.front());
        responder.resolve(text::path_text(paths.front()));
    });
}

}  // namespace studara::bridge
