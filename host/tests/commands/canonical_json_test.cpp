/*
 * Checks that QuizDocumentReader accepts exactly the documents a reference reader built on
 * nlohmann::json accepts, and that what it writes parses to the same values. The reference first
 * refuses invalid UTF-8, a leading byte order mark, any NUL byte and nesting deeper than
 * max_quiz_nesting. It then requires an object with a non-empty "questoes" array and a non-empty
 * string "nomeSimulado". A fixed list covers duplicate keys, escapes, surrogates, extreme numbers,
 * broken literals, deep nesting and bytes after a scalar, and a generator adds 4000 more
 * documents.
 */
#include "commands/quiz_document.hpp"
#include "tests/commands/near_quiz_documents.hpp"
#include "text/json_nesting.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace studara::commands {
namespace {

using namespace std::string_literals;

// The reader the folder command had before: nlohmann's tree, with the same rule. That library takes a
// NUL byte for the end of the text, while a NUL byte is no JSON anywhere.
std::optional<nlohmann::json> tree_reader(std::string_view text) {
    // These checks run before parsing, so the reference refuses a leading byte order mark that the
    // parser would otherwise skip.
    if (!text::is_valid_utf8(text) || text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos ||
        text::json_nesting_depth(text) > max_quiz_nesting)
        return std::nullopt;
    // With no callback and exceptions off, a syntax error yields a discarded value. That value is
    // not an object, so it is refused on the next line.
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    const auto questions = document.find("questoes");
    const auto title = document.find("nomeSimulado");
    // For a repeated key the parsed tree keeps the last value. So
    // {"nomeSimulado":"A","questoes":[1],"nomeSimulado":""} is refused here for its empty title,
    // and the reader must agree.
    if (questions == document.end() || !questions->is_array() || questions->empty() || title == document.end() ||
        !title->is_string() || title->get_ref<const std::string&>().empty())
        return std::nullopt;
    return document;
}

// The reader's answer to `text` is the tree reader's, a refusal or the same values. One reader
// reads document after document, as in a folder.
void expect_answer_of_tree_reader(const std::string& text, QuizDocumentReader& reader) {
    // The capacity is reserved before the text is assigned, so the buffer handed to accept has at
    // least QuizDocumentReader::padding bytes of room past the text.
    std::string padded;
    padded.reserve(text.size() + QuizDocumentReader::padding);
    padded = text;
    std::string written;
    const bool accepted = reader.accept(padded, written);
    const auto expected = tree_reader(text);
    // A fatal assertion, so a disagreement on acceptance ends this helper before the value
    // comparison. The caller's HasFatalFailure then sees it.
    ASSERT_EQ(accepted, expected.has_value()) << text;
    if (!accepted) return;
    // Parsed values are compared, not text, so the written key order and number spelling may
    // differ from the input.
    EXPECT_EQ(nlohmann::json::parse(written, nullptr, false), *expected) << text << "\nwritten: " << written;
}

// Wraps the piece under test as member "x" of an otherwise valid quiz, so acceptance turns only on
// that piece.
std::string quiz_with(const std::string& member) { return R"({"nomeSimulado":"P","questoes":[1],"x":)" + member + "}"; }

// The outer object and the "questoes" array count as two levels, and depth-2 inner arrays are
// added. For example, nested(4) is {"nomeSimulado":"x","questoes":[[[]]]}. depth must be at least
// 2.
std::string nested(int depth) {
    return R"({"nomeSimulado":"x","questoes":[)" + std::string(static_cast<std::size_t>(depth - 2), '[') +
           std::string(static_cast<std::size_t>(depth - 2), ']') + "]}";
}

TEST(CanonicalJson, AnswersTheSameValuesAsTheTreeReader) {
    const std::string documents[] = {
        R"({"nomeSimulado":"A","questoes":[1],"nomeSimulado":"B"})",
        R"({"nomeSimulado":"A","questoes":[],"questoes":[2]})",
        R"({"nomeSimulado":"A","questoes":[1],"nomeSimulado":""})",
        quiz_with(R"({"b":1,"a":2,"b":3,"":4,"A":{"z":[{"y":1,"x":2,"y":0}]}})"),
        quiz_with(R"("\"\\\/\b\f\n\r\t\u0041\u00e9\u0000")"),
        quiz_with(R"({"\u00e9":1,"\u0001":2,"é":3,"\"":4})"),
        quiz_with(R"("\ud83d\ude00 😀")"),
        quiz_with(R"("\ud800")"),
        quiz_with(R"("\udc00\ud800")"),
        quiz_with("\"a\tb\""),
        quiz_with("{\"a\tb\":1}"),
        quiz_with(
            R"({"q":1,"p":2,"o":3,"n":4,"m":5,"l":6,"k":7,"j":8,"i":9,"h":10,"g":11,"f":12,"q":13,"e":14,"d":15,"c":16,"b":17,"a":18,"p":19})"),
        quiz_with(R"([12345678901234567890, 123456789012345678901234567890, -9223372036854775809])"),
        quiz_with(R"([1e308, 1e-400, 0.1, -0, -0.0, 1E+2, 1.5e-7, 0.30000000000000004])"),
        quiz_with("[2e-312345678901234567890, 0E+99999999999999999999, 1e-0000000000000000000000000000001]"),
        quiz_with("1e99999999999999999999"),
        quiz_with("1e400"),
        quiz_with("-1e400"),
        quiz_with("01"),
        quiz_with("1."),
        quiz_with(".5"),
        quiz_with("+1"),
        quiz_with("NaN"),
        quiz_with("tru"),
        quiz_with("[true,false,null]"),
        quiz_with("nul"),
        quiz_with("[1,]"),
        quiz_with("{\"a\":1,}"),
        nested(127),
        nested(128),
        "\xEF\xBB\xBF" + quiz_with("1"),
        quiz_with("1") + " x",
        quiz_with("1") + "{}",
        " \t\r\n" + quiz_with("1") + " \t\r\n",
        quiz_with("1") + "\f",
        quiz_with("\"\xC3\x28\""),
        "[" + quiz_with("1") + "]",
        R"({"nomeSimulado":"P","questoes":{"0":1}})",
        R"({"nomeSimulado":7,"questoes":[1]})",
        "",
        "{",
        // A NUL byte, or another control byte, right after a scalar is no part of it.
        R"({"nomeSimulado":"x","questoes":[1)" + "\0]}"s,
        quiz_with("123\0"s),
        quiz_with("1\0"
                  "5"s),
        quiz_with("-0.5e+3\0"s),
        quiz_with("[12345678901234567890\0]"s),
        quiz_with("[1e400\0]"s),
        quiz_with("1\x01"s),
        quiz_with("1\x1f"s),
        quiz_with("true\0"s),
        quiz_with("false\0"s),
        quiz_with("null\0"s),
        quiz_with("\"s\"\0"s),
        quiz_with("\"s\\\"\"\0"s),
        quiz_with("{\"n\"\0:1}"s),
        quiz_with("{\"n\":1\0}"s),
        R"({"nomeSimulado":"x")" + "\0"s + R"(,"questoes":[1]})",
        quiz_with("1") + "\0"s,
    };
    QuizDocumentReader reader;
    for (const auto& text : documents) {
        expect_answer_of_tree_reader(text, reader);
        // Stops at the first document whose acceptance differs, since only the assertion in the
        // helper is fatal.
        if (HasFatalFailure()) return;
    }
}

TEST(CanonicalJson, AnswersAsTheTreeReaderForGeneratedDocuments) {
    // The generator is built from a fixed number, and its documents go through the same reader as
    // the fixed list.
    testing::NearQuizDocuments documents{20261217};
    QuizDocumentReader reader;
    for (int i = 0; i < 4000; ++i) {
        expect_answer_of_tree_reader(documents.next(), reader);
        // HasFailure also stops on a value mismatch, so one bad generated document does not repeat
        // its failure thousands of times.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace studara::commands
