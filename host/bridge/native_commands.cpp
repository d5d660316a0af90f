/*
 * Looks up a request's name in a fixed table of native commands and takes the command's single
 * string argument when it has one. The handler then runs either on the calling thread or as a
 * background task. The request is answered through its responder in three ways: with an argument
 * error, with the command's result via the completion, or with a rejection when running the
 * command throws.
 */
#include "bridge/native_commands.hpp"

#include "bridge/command_arguments.hpp"
#include "common/contained.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace studara::bridge {

namespace {

enum class Kind { immediate, background };

struct CommandSpec {
    std::string_view name;
    std::string_view member;  // empty: the command takes no argument
    Kind kind;
    // Pointer to the member of NativeCommandHandlers that runs this command, so one table serves
    // any set of handlers.
    CommandRunner NativeCommandHandlers::*handler;
};

// find_command returns the first entry with a matching name. Only the directory read and the URL
// fetch run in the background.
constexpr std::array command_specs{
    CommandSpec{"open_folder", "path", Kind::immediate, &NativeCommandHandlers::open_folder},
    CommandSpec{"delete_quiz_file", "path", Kind::immediate, &NativeCommandHandlers::delete_quiz_file},
    CommandSpec{"get_system_fonts", "", Kind::immediate, &NativeCommandHandlers::get_system_fonts},
    CommandSpec{"read_quiz_directory", "path", Kind::background, &NativeCommandHandlers::read_quiz_directory},
    CommandSpec{"fetch_url_content", "url", Kind::background, &NativeCommandHandlers::fetch_url_content},
    CommandSpec{"store_service_key", "key", Kind::immediate, &NativeCommandHandlers::store_service_key},
    CommandSpec{"read_service_key", "", Kind::immediate, &NativeCommandHandlers::read_service_key},
    CommandSpec{"delete_service_key", "", Kind::immediate, &NativeCommandHandlers::delete_service_key},
};

// Linear scan of the table; nullptr for an unknown name, which makes dispatch_command return
// false.
const CommandSpec* find_command(std::string_view name) {
    for (const auto& spec : command_specs) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

void run_checked_command(const CommandSpec& spec, const CommandRunner& runner, const BridgeRequest& request) {
    std::string argument;
    if (!spec.member.empty()) {
        // The command name is passed as the operation, so an argument error names the command that
        // was called.
        auto taken = take_string_argument(request.arguments, spec.name, spec.member);
        if (auto* error = std::get_if<commands::CommandError>(&taken)) {
            request.responder.answer(std::move(*error));
            return;
        }
        argument = std::move(std::get<std::string>(taken));
    }
    runner(argument,
           [responder = request.responder](commands::CommandResult result) { responder.answer(std::move(result)); });
}

// Whatever goes wrong inside a command ends as its caller's rejection.
void run_command(const CommandSpec& spec, const CommandRunner& runner, const BridgeRequest& request) {
    // spec.name.data() is usable as a C string here because every name in the table is a
    // null-terminated string literal.
    if (!common::run_contained(spec.name.data(), [&] { run_checked_command(spec, runner, request); }))
        request.responder.reject("O comando " + std::string(spec.name) + " falhou por um erro interno.");
}

}  // namespace

bool dispatch_command(BridgeRequest& request, const NativeCommandHandlers& handlers,
                      const BackgroundRunner& run_in_background) {
    const CommandSpec* spec = find_command(request.name);
    if (spec == nullptr) return false;

    // The background task captures a copy of this runner, not the reference, so the handlers
    // object need not outlive the task.
    const CommandRunner& runner = handlers.*(spec->handler);
    if (spec->kind == Kind::immediate) {
        run_command(*spec, runner, request);
    } else {
        // The request is moved into the task, so after a background dispatch returns true the
        // caller's request is moved-from.
        run_in_background([spec, runner, request = std::move(request)] { run_command(*spec, runner, request); });
    }
    return true;
}

}  // namespace studara::bridge
