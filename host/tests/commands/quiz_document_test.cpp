#include "commands/quiz_document.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

namespace studara::commands {
namespace {

std::string nested_arrays(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// An object (one level) whose questoes holds arrays nested so that the whole document
// is `depth` levels deep.
std::string quiz_nested(int depth) { return R"({"nomeSimulado":"x","questoes":[)" + nested_arrays(depth - 2) + "]}"; }

struct AcceptanceCase {
    const char* description;
    std::string text;
    bool accepted;
};

// Named by its description, so that test listings stay the same from build to build.
void PrintTo(const AcceptanceCase& acceptance_case, std::ostream* out) { *out << acceptance_case.description; }

class QuizAcceptance : public ::testing::TestWithParam<AcceptanceCase> {};

TEST_P(QuizAcceptance, FollowsTheRule) {
    EXPECT_EQ(accept_quiz_document(GetParam().text).has_value(), GetParam().accepted) << GetParam().description;
}

const std::string minimal = R"({"nomeSimulado":"Prova","questoes":[{}]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, QuizAcceptance,
    ::testing::Values(
        AcceptanceCase{"minimal quiz", minimal, true},
        AcceptanceCase{"questions are not examined", R"({"nomeSimulado":"P","questoes":[1]})", true},
        AcceptanceCase{"a title of spaces", R"({"nomeSimulado":"  ","questoes":[1]})", true},
        AcceptanceCase{"JSON white space around", " \t\r\n" + minimal + "\n\t \r", true},
        AcceptanceCase{"byte-order mark", "\xEF\xBB\xBF" + minimal, false},
        AcceptanceCase{"form feed is no JSON white space", minimal + "\f", false},
        AcceptanceCase{"no-break space after", minimal + "\xC2\xA0", false},
        AcceptanceCase{"a second document", minimal + minimal, false},
        AcceptanceCase{"trailing text", minimal + " x", false}, AcceptanceCase{"comment", minimal + "//", false},
        AcceptanceCase{"array", "[" + minimal + "]", false},
        AcceptanceCase{"questoes empty", R"({"nomeSimulado":"P","questoes":[]})", false},
        AcceptanceCase{"questoes not an array", R"({"nomeSimulado":"P","questoes":{"a":1}})", false},
        AcceptanceCase{"questoes missing", R"({"nomeSimulado":"P"})", false},
        AcceptanceCase{"nomeSimulado empty", R"({"nomeSimulado":"","questoes":[1]})", false},
        AcceptanceCase{"nomeSimulado a number", R"({"nomeSimulado":3,"questoes":[1]})", false},
        AcceptanceCase{"nomeSimulado missing", R"({"questoes":[1]})", false},
        AcceptanceCase{"invalid UTF-8 inside a string", "{\"nomeSimulado\":\"\xC3\x28\",\"questoes\":[1]}", false},
        AcceptanceCase{"encoded surrogate", "{\"nomeSimulado\":\"\xED\xA0\x80\",\"questoes\":[1]}", false},
        AcceptanceCase{"accented title", "{\"nomeSimulado\":\"Revis\xC3\xA3o\",\"questoes\":[1]}", true},
        AcceptanceCase{"lone surrogate escape", R"({"nomeSimulado":"\ud800","questoes":[1]})", false},
        AcceptanceCase{"UTF-16", std::string("{\0\"\0", 4), false},
        AcceptanceCase{"127 levels deep", quiz_nested(127), true},
        AcceptanceCase{"128 levels deep", quiz_nested(128), false},
        AcceptanceCase{"brackets inside strings do not nest",
                       R"({"nomeSimulado":")" + std::string(300, '[') + R"(\"","questoes":[1]})", true},
        // A string before a colon, with the rest of its array or object after it.
        AcceptanceCase{"a member inside an array", R"({"nomeSimulado":"x","questoes":["a":1]]})", false},
        AcceptanceCase{"a string value with a value of its own", R"({"nomeSimulado":"x","questoes":[1],"k":"v":0}})",
                       false},
        AcceptanceCase{"the title with a value of its own", R"({"nomeSimulado":"x":0},"questoes":[1]})", false},
        AcceptanceCase{"garbage after a string and a colon",
                       R"({"nomeSimulado":"x","questoes":["a":nope 1 2 , , : tru]]})", false},
        AcceptanceCase{"an array closed by a brace", R"({"nomeSimulado":"x","questoes":["a":1}]})", false}),
    [](const auto& info) { return std::to_string(info.index); });

// Objects nested `depth` levels deep inside questoes, each with its members out of order.
std::string objects_out_of_order(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"z":0,"a":)";
    return text + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

std::string objects_in_order(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"a":)";
    text += "1";
    for (int i = 0; i < depth; ++i) text += R"(,"z":0})";
    return text;
}

TEST(QuizAcceptance, WritesMembersInByteOrderAtEveryDepth) {
    const struct {
        std::string source;
        std::string written;
    } cases[] = {
        {R"({"questoes":[{"z":1,"a":{"y":2,"b":3}}],"nomeSimulado":"P","\u00e9":0,"B":1})",
         "{\"B\":1,\"nomeSimulado\":\"P\",\"questoes\":[{\"a\":{\"b\":3,\"y\":2},\"z\":1}],\"\xC3\xA9\":0}"},
        // Already in order at every depth: only the white space goes.
        {"{ \"nomeSimulado\" : \"P\" ,\n \"questoes\" : [ { \"a\" : [ 1 , { \"b\" : true } ] , \"c\" : null } ] }",
         R"({"nomeSimulado":"P","questoes":[{"a":[1,{"b":true}],"c":null}]})"},
        // In order, holding objects out of order deep inside.
        {R"({"a":{"b":[{"c":{"e":1,"d":2}}],"f":{"h":3,"g":4}},"nomeSimulado":"P","questoes":[1]})",
         R"({"a":{"b":[{"c":{"d":2,"e":1}}],"f":{"g":4,"h":3}},"nomeSimulado":"P","questoes":[1]})"},
        // Repeated names read in order; the shorter text before the root's members moves them.
        {R"({"a":{"x":1,"x":22,"y":{"z":3,"z":4}},"nomeSimulado":"P","questoes":[{"q":1,"q":2}]})",
         R"({"a":{"x":22,"y":{"z":4}},"nomeSimulado":"P","questoes":[{"q":2}]})"},
        // Names with escapes, ordered by what they stand for and written again escaped only where needed.
        {R"({"questoes":[{"\u0062":1,"a\/":2,"a\"":3,"\\":4}],"nomeSimulado":"P"})",
         R"({"nomeSimulado":"P","questoes":[{"\\":4,"a\"":3,"a/":2,"b":1}]})"},
        // Objects out of order nested as deep as a quiz may go: 127 levels with the root and questoes.
        {R"({"nomeSimulado":"P","questoes":[)" + objects_out_of_order(125) + "]}",
         R"({"nomeSimulado":"P","questoes":[)" + objects_in_order(125) + "]}"},
    };
    for (const auto& [source, written] : cases) {
        const auto document = accept_quiz_document(source);
        ASSERT_TRUE(document) << source;
        EXPECT_EQ(*document, written) << source;
    }
}

TEST(QuizAcceptance, KeepsTheLastOfRepeatedMembers) {
    const auto document = accept_quiz_document(R"({"nomeSimulado":"A","questoes":[1],"nomeSimulado":"B"})");
    ASSERT_TRUE(document);
    EXPECT_EQ(nlohmann::json::parse(*document)["nomeSimulado"], "B");
}

TEST(QuizEntryPath, JoinsWithSlashUnlessTheFolderEndsInASeparator) {
    EXPECT_EQ(quiz_entry_path("/q", "a.json"), "/q/a.json");
    EXPECT_EQ(quiz_entry_path("/q/", "a.json"), "/q/a.json");
    EXPECT_EQ(quiz_entry_path("q\\", "a.json"), "q\\a.json");
    EXPECT_EQ(quiz_entry_path("./q//", "a.json"), "./q//a.json");
}

}  // namespace
}  // namespace studara::commands
