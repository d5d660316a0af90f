#include "bridge/native_command_handlers.hpp"

#include "commands/delete_quiz_file.hpp"
#include "commands/delete_service_key.hpp"
#include "commands/get_system_fonts.hpp"
#include "commands/open_folder.hpp"
#include "commands/read_quiz_directory.hpp"
#include "commands/read_service_key.hpp"
#include "commands/store_service_key.hpp"

namespace studara::bridge {

namespace {

CommandRunner answering(commands::CommandResult (*command)(const std::string&)) {
    return [command](const std::string& argument, Completion done) { done(command(argument)); };
}

CommandRunner without_argument(void (*command)(commands::CommandCallback)) {
    return [command](const std::string&, Completion done) { command(std::move(done)); };
}

}  // namespace

NativeCommandHandlers native_command_handlers(std::shared_ptr<commands::UrlFetcher> fetcher) {
    return NativeCommandHandlers{
        .open_folder = answering(&studara::commands::open_folder),
        .delete_quiz_file = answering(&studara::commands::delete_quiz_file),
        .get_system_fonts = [](const std::string&, Completion done) { done(commands::get_system_fonts()); },
        .read_quiz_directory = answering(&studara::commands::read_quiz_directory),
        // Every copy of this runner, a queued or running task's among them, keeps the fetcher.
        .fetch_url_content = [fetcher = std::move(fetcher)](const std::string& url,
                                                            Completion done) { fetcher->fetch(url, std::move(done)); },
        .store_service_key = [](const std::string& key,
                                Completion done) { commands::store_service_key(key, std::move(done)); },
        .read_service_key = without_argument(&studara::commands::read_service_key),
        .delete_service_key = without_argument(&studara::commands::delete_service_key),
    };
}

}  // namespace studara::bridge
