#include "common/host_origin.hpp"

#include <gtest/gtest.h>

namespace studara::common {
namespace {

TEST(HostOrigin, IsSchemeHostAndPortOfTheAddress) {
    EXPECT_EQ(origin_of("studara://localhost/index.html?x#y"), "studara://localhost");
    EXPECT_EQ(origin_of("STUDARA://LocalHost/"), "studara://localhost");
    EXPECT_EQ(origin_of("http://127.0.0.1:8123/page"), "http://127.0.0.1:8123");
    EXPECT_EQ(origin_of("about:blank"), "");
    EXPECT_EQ(origin_of("not a uri"), "");
    EXPECT_TRUE(is_host_content("studara://localhost/"));
    // A host that only starts with localhost, an added port and another scheme on the same host
    // are each refused.
    EXPECT_FALSE(is_host_content("studara://localhost.evil.test/"));
    EXPECT_FALSE(is_host_content("studara://localhost:81/"));
    EXPECT_FALSE(is_host_content("http://localhost/"));
}

}  // namespace
}  // namespace studara::common
