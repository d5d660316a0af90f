/*
 * Measures the deepest array or object nesting by counting brackets, skipping the contents of
 * strings.
 */
#include "text/json_nesting.hpp"

namespace studara::text {

int json_nesting_depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // The backslash skips the escaped character, so an escaped quote such as \" does not
            // end the string.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        switch (c) {
        case '"': in_string = true; break;
        case '[':
        case '{':
            if (++depth > deepest) deepest = depth;
            break;
        case ']':
        // On unbalanced input the depth can go below zero; only the maximum is returned, so '[{}]'
        // gives 2.
        case '}': --depth; break;
        default: break;
        }
    }
    return deepest;
}

}  // namespace studara::text
