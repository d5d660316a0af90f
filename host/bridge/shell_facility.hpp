#pragma once

#include "bridge/facility.hpp"
#include "commands/command_result.hpp"

#include <functional>
#include <string>

namespace studara::bridge {

// Hands a link to the desktop's default handler without waiting for it.
using LinkLauncher = std::function<commands::CommandResult(const std::string& link)>;

// Opening links with the desktop's default handler, for the links the rule accepts.
class ShellFacility final : public Facility {
public:
    explicit ShellFacility(LinkLauncher launch);

    bool call(std::string_view operation, const BridgeRequest& request) override;

private:
    LinkLauncher launch_;
};

}  // namespace studara::bridge
