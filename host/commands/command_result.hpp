#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
namespace studara {
// A native command answers a JSON value or rejects with a text.
struct CommandError { std::string message; };
using CommandResult = std::variant<nlohmann::json, CommandError>;
}
