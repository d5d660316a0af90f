/*
 * Tests two bridge rules: which addresses name a transfer payload, and whether a request may take
 * one. payload_name_in has three outcomes. It gives no value for an address outside the payload
 * path of the page origin. It gives an empty name when the address is under that path but the rest
 * is refused. Otherwise it gives the name. may_take_payload is checked against a table in which
 * every refused case changes one field of the first, allowed case.
 */
#include "bridge/transfer_rule.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

TEST(TransferRule, FindsTheNameOnlyUnderThePayloadPathOfThePageOrigin) {
    // An accepted name comes back as it stands. An empty tail, uppercase letters, dot segments or
    // a query give an empty string: the path matched but the name was refused.
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/0123abcd"), "0123abcd");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/"), "");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/ABCD"), "");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/ab/../cd"), "");
    EXPECT_EQ(payload_name_in("studara://localhost/.bridge/ab?x=1"), "");
    // Outside the payload path there is no value at all, not an empty name. This holds even for
    // the same directory name placed one level deeper.
    EXPECT_FALSE(payload_name_in("studara://localhost/index.html").has_value());
    EXPECT_FALSE(payload_name_in("studara://localhost/js/.bridge/ab").has_value());
}

struct TakeCase {
    PayloadAsk ask;
    bool allowed;
};

// gtest finds PrintTo by argument lookup, so a failing case is shown by its fields instead of as
// raw bytes.
void PrintTo(const TakeCase& c, std::ostream* out) {
    *out << c.ask.method << " origin '" << c.ask.origin << "' referrer '" << c.ask.referrer << "' marker '"
         << c.ask.marker << "' in " << c.ask.view_address;
}

class TakingAPayload : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakingAPayload, IsForThePageOwnOriginInItsViewOnly) {
    EXPECT_EQ(may_take_payload(GetParam().ask), GetParam().allowed);
}

// The root of the page origin. It serves as the referrer and as the view address in the allowed
// case.
constexpr const char* page = "studara://localhost/";

// Two cases pass. The first has an empty origin with the page as referrer. The second has the
// origin written without a trailing slash and a page under it as referrer.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakingAPayload,
    ::testing::Values(TakeCase{{"POST", "", page, "1", page}, true},
                      TakeCase{{"POST", "studara://localhost", "studara://localhost/index.html", "1", page}, true},
                      // a frame of another origin, or of an opaque one (data:, sandboxed)
                      TakeCase{{"POST", "http://127.0.0.1:8080", page, "1", page}, false},
                      TakeCase{{"POST", "null", page, "1", page}, false},
                      TakeCase{{"POST", "", "http://127.0.0.1:8080/frame", "1", page}, false},
                      TakeCase{{"POST", "", "data:text/html,x", "1", page}, false},
                      TakeCase{{"POST", "", "", "1", page}, false},
                      // without the bridge's marker, or not a POST
                      TakeCase{{"POST", "", page, "", page}, false}, TakeCase{{"POST", "", page, "0", page}, false},
                      TakeCase{{"GET", "", page, "1", page}, false},
                      // the view shows something else now
                      TakeCase{{"POST", "", page, "1", "about:blank"}, false},
                      TakeCase{{"POST", "", page, "1", ""}, false}));

}  // namespace
}  // namespace studara::bridge
