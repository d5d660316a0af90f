/*
 * Checks the argument readers on parsed JSON bodies. Each reader either yields the value under the
 * asked key or gives a CommandError whose message names the key and the command, then a reason.
 * The parameterised suite places each JSON kind where open_folder expects its path and tries
 * several shapes of missing key. A separate test covers the boolean and number readers.
 */
#include "bridge/command_arguments.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

struct ArgumentCase {
    // Raw JSON text, parsed in the test body, so a malformed case would throw from
    // nlohmann::json::parse instead of failing an assertion.
    const char* arguments;
    const char* error;  // nullptr: the argument is taken
};

// Found by gtest through argument-dependent lookup, so a failing case prints as its JSON text
// instead of the raw bytes of the struct.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << '"' << c.arguments << '"'; }

class StringArgument : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(StringArgument, IsTakenOrRefusedWithTheReadersWords) {
    const auto& [arguments, error] = GetParam();
    // Every case asks open_folder for path, so all expected messages share one prefix, and each
    // accepting case must carry exactly the path compared below.
    const auto taken = take_string_argument(nlohmann::json::parse(arguments), "open_folder", "path");
    if (error == nullptr) {
        ASSERT_TRUE(std::holds_alternative<std::string>(taken));
        EXPECT_EQ(std::get<std::string>(taken), "C:\\quizzes");
    } else {
        // ASSERT stops the case before std::get, which would throw if the wrong alternative were
        // held.
        ASSERT_TRUE(std::holds_alternative<commands::CommandError>(taken));
        EXPECT_EQ(std::get<commands::CommandError>(taken).message, error);
    }
}

// The cases show these rules: extra keys are ignored, and keys are case-sensitive. A body that is
// not an object is reported as a missing key, not as a type error. A wrong type is reported by its
// kind, and for numbers and booleans also by its value.
INSTANTIATE_TEST_SUITE_P(
    OpenFolderPath, StringArgument,
    ::testing::Values(ArgumentCase{R"({"path": "C:\\quizzes"})", nullptr},
                      ArgumentCase{R"({"path": "C:\\quizzes", "other": 1})", nullptr},
                      ArgumentCase{R"({})",
                                   "invalid args `path` for command `open_folder`: command open_folder "
                                   "missing required key path"},
                      ArgumentCase{R"({"Path": "x"})",
                                   "invalid args `path` for command `open_folder`: command "
                                   "open_folder missing required key path"},
                      ArgumentCase{R"([])",
                                   "invalid args `path` for command `open_folder`: command open_folder "
                                   "missing required key path"},
                      ArgumentCase{R"({"path": 5})",
                                   "invalid args `path` for command `open_folder`: invalid "
                                   "type: integer `5`, expected a string"},
                      ArgumentCase{R"({"path": -1.5})",
                                   "invalid args `path` for command `open_folder`: invalid "
                                   "type: floating point `-1.5`, expected a string"},
                      ArgumentCase{R"({"path": true})",
                                   "invalid args `path` for command `open_folder`: invalid "
                                   "type: boolean `true`, expected a string"},
                      ArgumentCase{R"({"path": null})",
                                   "invalid args `path` for command `open_folder`: invalid "
                                   "type: null, expected a string"},
                      ArgumentCase{R"({"path": ["a"]})",
                                   "invalid args `path` for command `open_folder`: invalid "
                                   "type: sequence, expected a string"},
                      ArgumentCase{R"({"path": {"a": 1}})",
                                   "invalid args `path` for command `open_folder`: "
                                   "invalid type: map, expected a string"}));

// A string given where a boolean is expected shows quoted in the message, and a number is returned
// as double.
TEST(OtherArguments, NameTheTypeThatWasExpected) {
    const auto flag = take_bool_argument(nlohmann::json{{"value", "yes"}}, "set_fullscreen", "value");
    EXPECT_EQ(std::get<commands::CommandError>(flag).message,
              "invalid args `value` for command `set_fullscreen`: invalid type: string \"yes\", "
              "expected a boolean");
    const auto number = take_number_argument(nlohmann::json{{"value", 1.25}}, "set_webview_zoom", "value");
    EXPECT_DOUBLE_EQ(std::get<double>(number), 1.25);
}

}  // namespace
}  // namespace studara::bridge
