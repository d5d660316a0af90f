#pragma once

#include "bridge/command_arguments.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace studara::bridge {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot; "*" for any file
};

struct OpenDialogOptions {
    bool directory = false;
    bool multiple = false;
    std::vector<FileFilter> filters;
};

struct SaveDialogOptions {
    std::string default_path;  // a file name, or a path whose last part is the name
    std::vector<FileFilter> filters;
};

// The options object a dialog call carries (absent members take their defaults).
Argument<OpenDialogOptions> parse_open_dialog_options(const nlohmann::json& arguments, std::string_view operation);
Argument<SaveDialogOptions> parse_save_dialog_options(const nlohmann::json& arguments, std::string_view operation);

}  // namespace studara::bridge
