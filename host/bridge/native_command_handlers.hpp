#pragma once

#include "bridge/native_commands.hpp"
#include "commands/fetch_url_content.hpp"

#include <memory>

namespace studara::bridge {

// The program's native commands, fetches going through `fetcher`, which lives as long
// as the last task that may use it: a worker still running after the bridge is gone
// never reaches a destroyed fetcher.
NativeCommandHandlers native_command_handlers(std::shared_ptr<commands::UrlFetcher> fetcher);

}  // namespace studara::bridge
