/*
 * Checks is_openable_link over a table of links. Only the lowercase http, https, mailto and tel
 * schemes pass, and only with a suitable remainder after the scheme.
 */
#include "bridge/link_rule.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

struct LinkCase {
    const char* link;
    bool openable;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << '"' << c.link << '"'; }

class LinkRule : public ::testing::TestWithParam<LinkCase> {};

// The link is streamed on failure so the failing case shows directly in the output.
TEST_P(LinkRule, AcceptsOnlyWebMailAndPhoneLinksWithSomethingAfterTheScheme) {
    EXPECT_EQ(is_openable_link(GetParam().link), GetParam().openable) << GetParam().link;
}

// A one-letter host fails where a two-letter one passes. A host that is empty, starts with a
// hyphen or begins with a slash fails, and a non-ASCII host passes. tel accepts digits but not a
// leading plus. mailto fails when empty, with a single character or with a leading dot. A leading
// space, an embedded newline or uppercase letters in the scheme make a link fail.
INSTANTIATE_TEST_SUITE_P(Links, LinkRule,
                         ::testing::Values(LinkCase{"https://example.com/page", true}, LinkCase{"http://ab", true},
                                           LinkCase{"https://a", false}, LinkCase{"https://", false},
                                           LinkCase{"https://-example.com", false},
                                           LinkCase{"https:///etc/passwd", false}, LinkCase{"https://ção.br", true},
                                           LinkCase{"mailto:ana@example.com", true}, LinkCase{"mailto:", false},
                                           LinkCase{"mailto:a", false}, LinkCase{"mailto:.x", false},
                                           LinkCase{"tel:+5511999", false}, LinkCase{"tel:11999", true},
                                           LinkCase{"HTTPS://example.com", false}, LinkCase{"ftp://example.com", false},
                                           LinkCase{"file:///etc/passwd", false},
                                           LinkCase{"javascript:alert(1)", false},
                                           LinkCase{" https://example.com", false},
                                           LinkCase{"https://example.com\nfile:///x", false}, LinkCase{"", false}));

}  // namespace
}  // namespace studara::bridge
