#pragma once

#include "bridge/facility.hpp"
#include "bridge/file_scope.hpp"

namespace studara::bridge {

// Whole-file text reading and writing, within the file scope only.
class FsFacility final : public Facility {
public:
    explicit FsFacility(const FileScope& scope);

    bool call(std::string_view operation, const BridgeRequest& request) override;

private:
    const FileScope& scope_;
};

}  // namespace studara::bridge
