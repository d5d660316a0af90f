#pragma once

#include "bridge/dialog_options.hpp"

#include <functional>
#include <string>
#include <vector>

namespace studara::bridge {

// The desktop's file choosers. Each answers once, on the main thread, with
// the chosen paths, or none when the user cancels.
class FileDialogs {
public:
    using Chosen = std::function<void(std::vector<std::string> paths)>;

    virtual ~FileDialogs() = default;
    virtual void choose_to_open(const OpenDialogOptions& options, Chosen done) = 0;
    virtual void choose_to_save(const SaveDialogOptions& options, Chosen done) = 0;
};

}  // namespace studara::bridge
