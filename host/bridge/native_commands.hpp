#pragma once

#include "bridge/bridge_request.hpp"
#include "commands/command_result.hpp"

#include <functional>
#include <string>

namespace studara::bridge {

using Completion = std::function<void(commands::CommandResult)>;

// Runs one native command with its argument ("" for the commands that take
// none) and reports its outcome once through `done`, from any thread.
using CommandRunner = std::function<void(const std::string& argument, Completion done)>;

struct NativeCommandHandlers {
    CommandRunner open_folder;
    CommandRunner delete_quiz_file;
    CommandRunner get_system_fonts;
    CommandRunner read_quiz_directory;
    CommandRunner fetch_url_content;
    CommandRunner store_service_key;
    CommandRunner read_service_key;
    CommandRunner delete_service_key;
};

// Starts a task on the worker threads; nothing waits for it.
using BackgroundRunner = std::function<void(std::function<void()> task)>;

// True when `request` names a native command: the command then answers it,
// at once or from its task. False leaves the request untouched.
bool dispatch_command(BridgeRequest& request, const NativeCommandHandlers& handlers,
                      const BackgroundRunner& run_in_background);

}  // namespace studara::bridge
