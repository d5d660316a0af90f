#pragma once
#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studara::commands::testing {

// Seeded documents near quiz files: names and strings of lengths around the JSON writer's 32-byte
// copies, with escapes, brackets and colons inside; repeated names; nesting around the deepest a
// quiz may go; now and then a string or a scalar that is no JSON, or a control byte right after a
// scalar. Most are damaged in a place or two by a stray colon, comma or bracket, most often a colon
// after a string with garbage after it.
class NearQuizDocuments {
public:
    explicit NearQuizDocuments(unsigned seed) : random_(seed) {}

    std::string next() {
        tokens_.clear();
        root();
        if (chance(70)) damage();
        if (chance(10)) damage();
        std::string text;
        for (const auto& token : tokens_) {
            if (chance(10)) text += pick({" ", "\n", "\t", "\r\n  "});
            text += token;
            if (is_scalar(token) && chance(1))
                text += pick({std::string_view("\0", 1), "\x01", "\x1f", "\x7f", "\x0b", "\f"});
        }
        return text;
    }

private:
    using Choices = std::initializer_list<std::string_view>;

    // The engine's own numbers, not a distribution's, whose algorithm differs between standard
    // libraries: the same seed gives the same documents everywhere.
    std::size_t below(std::size_t n) { return random_() % n; }
    bool chance(std::size_t percent) { return below(100) < percent; }
    std::string_view pick(Choices choices) { return choices.begin()[below(choices.size())]; }
    void add(std::string_view token) { tokens_.emplace_back(token); }
    static bool is_scalar(std::string_view token) {
        return !token.empty() && std::string_view("\"-0123456789tfn").find(token.front()) != std::string_view::npos;
    }

    void root() {
        std::vector<int> members{0, 1};
        for (std::size_t extra = below(3); extra > 0; --extra) members.push_back(2);
        for (std::size_t i = members.size(); i > 1; --i) std::swap(members[i - 1], members[below(i)]);
        add("{");
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0) add(",");
            switch (members[i]) {
            case 0:
                add("\"nomeSimulado\"");
                add(":");
                if (chance(90)) text(1 + below(40));
                else add(pick({"\"\"", "7", "null"}));
                break;
            case 1:
                add("\"questoes\"");
                add(":");
                if (chance(10)) deep_questions();
                else if (chance(95)) array(1, 1);
                else add(pick({"[]", "{}", "\"q\""}));
                break;
            default:
                name();
                add(":");
                value(1);
            }
        }
        add("}");
    }

    // Questions nested so that the whole document, its root included, is 126 to 129 levels deep.
    void deep_questions() {
        const std::size_t levels = 125 + below(4);
        std::string closing;
        for (std::size_t level = 0; level < levels; ++level) {
            if (level == 0 || chance(70)) {
                add("[");
                closing += ']';
            } else {
                add("{");
                name();
                add(":");
                closing += '}';
            }
        }
        value(levels);
        for (auto close = closing.rbegin(); close != closing.rend(); ++close) add(std::string_view{&*close, 1});
    }

    void value(std::size_t depth) {
        const std::size_t kind = below(depth > 4 ? 3 : 5);
        if (kind == 0) text(length());
        else if (kind == 1 && chance(95))
            add(pick(
                {"0", "-1", "1.5", "-0", "1E+2", "2e-3", "12345678901234567890", "1e-400", "1e-1234567890123456789"}));
        else if (kind == 1) add(pick({"1e400", "01", "1.", ".5", "+1", "0x1"}));
        else if (kind == 2 && chance(95)) add(pick({"true", "false", "null"}));
        else if (kind == 2) add(pick({"tru", "nul", "nope", "True"}));
        else if (kind == 3) array(depth + 1, below(4));
        else object(depth + 1);
    }

    void array(std::size_t depth, std::size_t elements) {
        add("[");
        for (std::size_t i = 0; i < elements; ++i) {
            if (i > 0) add(",");
            value(depth);
        }
        add("]");
    }

    void object(std::size_t depth) {
        add("{");
        for (std::size_t members = below(4), i = 0; i < members; ++i) {
            if (i > 0) add(",");
            name();
            add(":");
            value(depth);
        }
        add("}");
    }

    // A few names often, so that objects repeat them.
    void name() {
        if (chance(60)) add(pick({"\"a\"", "\"b\"", "\"nomeSimulado\"", "\"questoes\"", "\"\\u0061\"", "\"a\\\"\""}));
        else text(length());
    }

    // Around the 32-byte blocks, quotes included, most of the time.
    std::size_t length() { return chance(60) ? 28 + below(9) : below(70); }

    // A string of about `length` bytes between its quotes; now and then one of them is no valid JSON.
    void text(std::size_t length) {
        std::string token = "\"";
        while (token.size() < length + 1) {
            if (chance(85)) token += static_cast<char>('a' + below(26));
            else
                token += pick({"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "[", "]", "{", "}", ":", ",", " ",
                               "\\\"", "\\\\", "\\/", "\\n", "\\u00e9", "\\ud83d\\ude00"});
        }
        if (chance(3)) token.insert(1 + below(token.size()), pick({"\\ud800", "\\x", "\\u12", "\x01", "\xC3", "\t"}));
        add(token += '"');
    }

    // A stray token, most often a colon after a string, then perhaps a value or garbage.
    void damage() {
        std::vector<std::size_t> strings;
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].starts_with('"') && (i + 1 == tokens_.size() || tokens_[i + 1] != ":")) strings.push_back(i);
        const auto at = tokens_.begin() + static_cast<std::ptrdiff_t>(below(tokens_.size() + 1));
        switch (below(5)) {
        case 0:
        case 1: {
            if (strings.empty()) return;
            std::vector<std::string> stray{":"};
            for (std::size_t run = below(5); run > 0; --run)
                stray.emplace_back(pick({"1", "\"v\"", "nope", "tru", ",", ":", "[", "]", "{", "}", "{}", "[]"}));
            tokens_.insert(tokens_.begin() + static_cast<std::ptrdiff_t>(strings[below(strings.size())]) + 1,
                           stray.begin(), stray.end());
            break;
        }
        case 2: tokens_.emplace(at, pick({":", ",", "[", "]", "{", "}", "\"a\":", "1"})); break;
        case 3:
            if (at != tokens_.end()) tokens_.erase(at);
            break;
        default:
            if (at != tokens_.end()) tokens_.insert(at, *at);
        }
    }

    std::mt19937 random_;
    std::vector<std::string> tokens_;
};

}  // namespace studara::commands::testing
