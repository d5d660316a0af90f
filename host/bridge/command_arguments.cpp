/*
 * Reads typed members from a request's arguments and builds the error text for a member that is
 * missing or of the wrong type. Each public taker calls one template. The template finds the
 * member, tests its type with a json type predicate and converts it. describe_value names the
 * offending value inside the message.
 */
#include "bridge/command_arguments.hpp"

namespace studara::bridge {

namespace {

// Strings are dumped with invalid UTF-8 replaced, so the message itself always serializes. Arrays
// and objects are named only by their kind, and a number gives, for example, "integer `5`".
std::string describe_value(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
        return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array: return "sequence";
    default: return "map";
    }
}

template <typename T>
Argument<T> take_argument(const nlohmann::json& arguments, std::string_view command, std::string_view member,
                          bool (nlohmann::json::*has_type)() const noexcept, std::string_view expected) {
    // Arguments that are not an object count as missing every member instead of failing the
    // lookup.
    const auto found = arguments.is_object() ? arguments.find(std::string(member)) : arguments.end();
    if (found == arguments.end())
        return argument_error(command, member,
                              "command " + std::string(command) + " missing required key " + std::string(member));
    // has_type points to a json member predicate such as is_string; it is called on the found
    // value.
    if (!((*found).*has_type)()) return argument_error(command, member, unexpected_type_message(*found, expected));
    return found->get<T>();
}

}  // namespace

commands::CommandError argument_error(std::string_view command, std::string_view member, std::string_view message) {
    return commands::CommandError{"invalid args `" + std::string(member) + "` for command `" + std::string(command) +
                                  "`: " + std::string(message)};
}

std::string unexpected_type_message(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe_value(value) + ", expected " + std::string(expected);
}

Argument<std::string> take_string_argument(const nlohmann::json& arguments, std::string_view command,
                                           std::string_view member) {
    return take_argument<std::string>(arguments, command, member, &nlohmann::json::is_string, "a string");
}

Argument<bool> take_bool_argument(const nlohmann::json& arguments, std::string_view command, std::string_view member) {
    return take_argument<bool>(arguments, command, member, &nlohmann::json::is_boolean, "a boolean");
}

Argument<double> take_number_argument(const nlohmann::json& arguments, std::string_view command,
                                      std::string_view member) {
    // Any JSON number passes, integer or floating, and is converted to double.
    return take_argument<double>(arguments, command, member, &nlohmann::json::is_number, "f64");
}

}  // namespace studara::bridge
