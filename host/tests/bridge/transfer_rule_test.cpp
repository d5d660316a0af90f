#include "bridge/transfer_rule.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

TEST(TransferRule, FindsTheNameOnlyUnderThePayloadPathOfThePageOrigin) {
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/0123abcd"), "0123abcd");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/"), "");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/ABCD"), "");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/ab/../cd"), "");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/ab?x=1"), "");
    EXPECT_FALSE(payload_name_in("studara://localhost/index.html").has_value());
    EXPECT_FALSE(payload_name_in("studara://localhost/js/.bridge/ab").has_value());
}

struct TakeCase {
    const char* method;
    const char* origin;
    const char* view;
    bool allowed;
};

void PrintTo(const TakeCase& c, std::ostream* out) { *out << c.method << " from '" << c.origin << "' in " << c.view; }

class TakingAPayload : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakingAPayload, IsForThePageOwnOriginInItsViewOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(may_take_payload(c.method, c.origin, c.view), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakingAPayload,
                         ::testing::Values(TakeCase{"POST", "studara://localhost", "studara://localhost/", true},
                                           TakeCase{"POST", "studara://localhost", "studara://localhost/index.html#x",
                                                    true},
                                           // a frame of another origin, or an opaque one (data:, sandboxed)
                                           TakeCase{"POST", "http://127.0.0.1:8080", "studara://localhost/", false},
                                           TakeCase{"POST", "null", "studara://localhost/", false},
                                           // a request without the asker's origin: GET, or no Origin at all
                                           TakeCase{"GET", "studara://localhost", "studara://localhost/", false},
                                           TakeCase{"GET", "", "studara://localhost/", false},
                                           TakeCase{"POST", "", "studara://localhost/", false},
                                           // the view shows something else now
                                           TakeCase{"POST", "studara://localhost", "about:blank", false},
                                           TakeCase{"POST", "studara://localhost", "", false}));

}  // namespace
}  // namespace studara::bridge
