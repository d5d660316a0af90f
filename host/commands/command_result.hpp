#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
namespace studara::commands {
// A native command answers a JSON value or rejects with a text.
struct CommandError {
    std::string message;
};
// An answer already written as JSON text, sent on as it stands.
struct JsonText {
    std::string text;
};
using CommandResult = std::variant<nlohmann::json, CommandError, JsonText>;
}  // namespace studara::commands
