#pragma once

#include "bridge/facility.hpp"
#include "bridge/file_dialogs.hpp"
#include "bridge/file_scope.hpp"

namespace studara::bridge {

// The open and save dialogs; what the user picks joins the file scope.
class DialogFacility final : public Facility {
public:
    DialogFacility(FileDialogs& dialogs, FileScope& scope);

    bool call(std::string_view operation, const BridgeRequest& request) override;

private:
    void open(const BridgeRequest& request);
    void save(const BridgeRequest& request);

    FileDialogs& dialogs_;
    FileScope& scope_;
};

}  // namespace studara::bridge
