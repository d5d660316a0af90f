#include "bridge/dialog_facility.hpp"

namespace studara::bridge {

DialogFacility::DialogFacility(FileDialogs& dialogs, FileScope& scope) : dialogs_(dialogs), scope_(scope) {}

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
    dialogs_.choose_to_open(options, [this, options, responder = request.responder](std::vector<std::string> paths) {
        if (paths.empty()) {
            responder.resolve(nullptr);
            return;
        }
        for (const auto& path : paths) {
            if (options.directory) scope_.add_folder(path);
            else scope_.add_file(path);
        }
        responder.resolve(options.multiple ? nlohmann::json(paths) : nlohmann::json(paths.front()));
    });
}

void DialogFacility::save(const BridgeRequest& request) {
    auto parsed = parse_save_dialog_options(request.arguments, "save");
    if (auto* error = std::get_if<commands::CommandError>(&parsed)) {
        request.responder.answer(*error);
        return;
    }
    dialogs_.choose_to_save(std::get<SaveDialogOptions>(parsed),
                            [this, responder = request.responder](std::vector<std::string> paths) {
                                if (paths.empty()) {
                                    responder.resolve(nullptr);
                                    return;
                                }
                                scope_.add_file(paths.front());
                                responder.resolve(paths.front());
                            });
}

}  // namespace studara::bridge
