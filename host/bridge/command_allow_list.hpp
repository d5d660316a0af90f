#pragma once

#include "bridge/facility_key.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace studara::bridge {

// One granted operation and the windows that may call it. Every grant holds
// only for the host's own content.
struct Grant {
    FacilityKey key;
    std::vector<std::string> windows;  // window labels, matched exactly
};

// The facility operations that the page may call. Anything not listed is refused.
class CommandAllowList {
public:
    explicit CommandAllowList(std::vector<Grant> grants);

    // The operations the page calls, from window `main` and the host's own content.
    static CommandAllowList page_grants();

    bool allows(const FacilityKey& key, std::string_view window_label, std::string_view origin) const;

private:
    std::vector<Grant> grants_;
};

}  // namespace studara::bridge
