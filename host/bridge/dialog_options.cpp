/*
 * Turns the "options" object of a dialog call's JSON arguments into OpenDialogOptions or
 * SaveDialogOptions. options_of picks out that object, and an OptionsReader reads each member from
 * it in turn. Absent and null members take their defaults. Only the first type mismatch is
 * recorded, but reading goes on after it. When an error was recorded, the parse returns it instead
 * of the options.
 */
#include "bridge/dialog_options.hpp"

namespace studara::bridge {

namespace {

constexpr std::string_view options_member = "options";

struct OptionsReader {
    const nlohmann::json& options;
    std::string_view operation;
    std::optional<commands::CommandError> error;

    // Keeps only the first mismatch, so the error names the earliest wrong member in the order the
    // parse functions call the readers.
    void fail(std::string_view member, const nlohmann::json& value, std::string_view expected) {
        if (!error)
            error = argument_error(operation, options_member,
                                   std::string(member) + ": " + unexpected_type_message(value, expected));
    }

    const nlohmann::json* member(std::string_view name) const {
        const auto found = options.find(std::string(name));
        // A null member counts as absent, so {"directory": null} reads as false with no error.
        return found == options.end() || found->is_null() ? nullptr : &*found;
    }

    bool read_bool(std::string_view name) {
        const nlohmann::json* value = member(name);
        if (value == nullptr) return false;
        if (!value->is_boolean()) {
            fail(name, *value, "a boolean");
            return false;
        }
        return value->get<bool>();
    }

    std::string read_string(std::string_view name) {
        const nlohmann::json* value = member(name);
        if (value == nullptr) return {};
        if (!value->is_string()) {
            fail(name, *value, "a string");
            return {};
        }
        return value->get<std::string>();
    }

    // Stops at the first malformed filter or extension and returns the filters built before it;
    // the recorded error makes the parse discard them anyway.
    std::vector<FileFilter> read_filters() {
        std::vector<FileFilter> filters;
        const nlohmann::json* list = member("filters");
        if (list == nullptr) return filters;
        if (!list->is_array()) {
            fail("filters", *list, "a sequence");
            return filters;
        }
        for (const auto& item : *list) {
            // value() with a null default makes a missing name or extensions fail the string or
            // array check, so the item[...] lookups below only run on members that exist.
            if (!item.is_object() || !item.value("name", nlohmann::json()).is_string() ||
                !item.value("extensions", nlohmann::json()).is_array()) {
                fail("filters", item, "a filter with a name and a list of extensions");
                return filters;
            }
            FileFilter filter{item["name"].get<std::string>(), {}};
            for (const auto& extension : item["extensions"]) {
                if (!extension.is_string()) {
                    fail("extensions", extension, "a string");
                    return filters;
                }
                filter.extensions.push_back(extension.get<std::string>());
            }
            filters.push_back(std::move(filter));
        }
        return filters;
    }
};

const nlohmann::json& options_of(const nlohmann::json& arguments) {
    // Static, so the returned reference outlives the call. A missing, non-object or null options
    // member reads as if every option were absent.
    static const nlohmann::json none = nlohmann::json::object();
    if (!arguments.is_object()) return none;
    const auto found = arguments.find(std::string(options_member));
    return found != arguments.end() && found->is_object() ? *found : none;
}

}  // namespace

Argument<OpenDialogOptions> parse_open_dialog_options(const nlohmann::json& arguments, std::string_view operation) {
    OptionsReader reader{options_of(arguments), operation, std::nullopt};
    // Braced initialisation evaluates the readers left to right, so with several wrong members the
    // error reported is for "directory", then "multiple", then "filters".
    OpenDialogOptions options{reader.read_bool("directory"), reader.read_bool("multiple"), reader.read_filters()};
    if (reader.error) return *reader.error;
    return options;
}

Argument<SaveDialogOptions> parse_save_dialog_options(const nlohmann::json& arguments, std::string_view operation) {
    OptionsReader reader{options_of(arguments), operation, std::nullopt};
    SaveDialogOptions options{reader.read_string("defaultPath"), reader.read_filters()};
    if (reader.error) return *reader.error;
    return options;
}

}  // namespace studara::bridge
