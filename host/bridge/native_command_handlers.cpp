/*
 * Wires each native command to a runner. Plain one-string functions are wrapped by answering, and
 * fetches go through the shared fetcher. The three key commands share one SecretStore. Every
 * runner reports through its Completion; the wrapped ones and the fonts runner do so before
 * returning.
 */
#include "bridge/native_command_handlers.hpp"

#include "commands/delete_quiz_file.hpp"
#include "commands/delete_service_key.hpp"
#include "commands/get_system_fonts.hpp"
#include "commands/open_folder.hpp"
#include "commands/read_quiz_directory.hpp"
#include "commands/read_service_key.hpp"
#include "commands/store_service_key.hpp"
#include "platform/secret_store.hpp"

namespace studara::bridge {

namespace {

// Adapts a synchronous command of one string into a CommandRunner that calls done once, on the
// caller's thread, with the command's result.
CommandRunner answering(commands::CommandResult (*command)(const std::string&)) {
    return [command](const std::string& argument, Completion done) { done(command(argument)); };
}

}  // namespace

NativeCommandHandlers native_command_handlers(std::shared_ptr<commands::UrlFetcher> fetcher) {
    // One store for the three key-store commands, so that their calls reach the keyring in order.
    const auto keys = std::make_shared<platform::SecretStore>();
    // Designated initializers must follow the member order of NativeCommandHandlers. The fonts
    // runner and the two key commands that take no argument ignore the empty string they receive.
    return NativeCommandHandlers{
        .open_folder = answering(&studara::commands::open_folder),
        .delete_quiz_file = answering(&studara::commands::delete_quiz_file),
        .get_system_fonts = [](const std::string&, Completion done) { done(commands::get_system_fonts()); },
        .read_quiz_directory = answering(&studara::commands::read_quiz_directory),
        // Every copy of this runner, a queued or running task's among them, keeps the fetcher.
        .fetch_url_content = [fetcher = std::move(fetcher)](const std::string& url,
                                                            Completion done) { fetcher->fetch(url, std::move(done)); },
        .store_service_key = [keys](const std::string& key,
                                    Completion done) { commands::store_service_key(*keys, key, std::move(done)); },
        .read_service_key = [keys](const std::string&,
                                   Completion done) { commands::read_service_key(*keys, std::move(done)); },
        .delete_service_key = [keys](const std::string&,
                                     Completion done) { commands::delete_service_key(*keys, std::move(done)); },
    };
}

}  // namespace studara::bridge
