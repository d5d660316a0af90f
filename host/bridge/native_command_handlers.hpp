#pragma once

#include "bridge/native_commands.hpp"
#include "commands/fetch_url_content.hpp"

namespace studara::bridge {

// The program's native commands, fetches going through `fetcher`.
NativeCommandHandlers native_command_handlers(commands::UrlFetcher& fetcher);

}  // namespace studara::bridge
