#pragma once

#include "commands/command_result.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace studara::bridge {

template <typename T>
using Argument = std::variant<T, commands::CommandError>;

// The member `member` of a request's arguments, or the one-line
// "invalid args" error that says what is wrong with it.
Argument<std::string> take_string_argument(const nlohmann::json& arguments, std::string_view command,
                                           std::string_view member);
Argument<bool> take_bool_argument(const nlohmann::json& arguments, std::string_view command, std::string_view member);
Argument<double> take_number_argument(const nlohmann::json& arguments, std::string_view command,
                                      std::string_view member);

commands::CommandError argument_error(std::string_view command, std::string_view member, std::string_view message);

// The reader's message for a value of the wrong type.
std::string unexpected_type_message(const nlohmann::json& value, std::string_view expected);

}  // namespace studara::bridge
