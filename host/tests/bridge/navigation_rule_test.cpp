#include "bridge/navigation_rule.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

struct NavigationCase {
    const char* uri;
    bool followed_link;
    NavigationVerdict verdict;
};

// Lets gtest name each case by its address rather than by the raw bytes of the struct.
void PrintTo(const NavigationCase& c, std::ostream* out) { *out << '"' << c.uri << '"'; }

class Navigation : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(Navigation, KeepsTheWindowOnTheHostsContent) {
    // Streaming the address after the check shows which address got the wrong verdict when a case
    // fails.
    EXPECT_EQ(judge_navigation(GetParam().uri, GetParam().followed_link), GetParam().verdict) << GetParam().uri;
}

using enum NavigationVerdict;
INSTANTIATE_TEST_SUITE_P(Addresses, Navigation,
                         ::testing::Values(NavigationCase{"studara://localhost/index.html", false, load},
                                           NavigationCase{"studara://localhost/", true, load},
                                           NavigationCase{"about:blank", false, load},
                                           NavigationCase{"blob:studara://localhost/5c1d", true, load},
                                           NavigationCase{"blob:http://127.0.0.1:9/5c1d", true, refuse},
                                           NavigationCase{"https://example.com/artigo", true, open_on_desktop},
                                           NavigationCase{"mailto:ana@example.com", true, open_on_desktop},
                                           NavigationCase{"https://example.com/artigo", false, refuse},
                                           NavigationCase{"http://127.0.0.1:8000/", false, refuse},
                                           NavigationCase{"file:///etc/passwd", true, refuse},
                                           NavigationCase{"studara://other/", true, refuse}));

}  // namespace
}  // namespace studara::bridge
