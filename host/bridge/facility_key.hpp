#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace studara::bridge {

// A host facility and one of its operations, as named by a grant.
struct FacilityKey {
    std::string facility;
    std::string operation;

    friend bool operator==(const FacilityKey&, const FacilityKey&) = default;
};

// The facility operation that a request name calls ("plugin:fs|read_text_file",
// or "open_url" for the shell's link opening); nothing for any other name.
std::optional<FacilityKey> facility_key_of(std::string_view request_name);

}  // namespace studara::bridge
