#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace studara::app {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;  // empty when none
    std::string build;        // empty when none

    bool operator==(const SemanticVersion&) const = default;
};

// Semantic Versioning 2.0.0: MAJOR.MINOR.PATCH[-PRE][+BUILD]; nothing when the text is not one.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace studara::app
