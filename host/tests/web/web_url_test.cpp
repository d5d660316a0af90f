/*
 * Tests parse_web_url and resolve_web_url, which implement URL-standard parsing and serialization.
 * A parsed URL exposes href() and href_without_fragment(). Parsing gives an empty optional for
 * anything that is not an absolute URL, and resolution applies a reference to a parsed base.
 */
#include "web/web_url.hpp"

#include <gtest/gtest.h>

namespace studara::web {
namespace {

// Worked cases. In 0x7f.1 the hex part is 127, and the final part 1 fills the remaining three
// bytes, giving 127.0.0.1. 2130706433 equals 127 × 16777216 + 1, the same address written as one
// number. 0300 and 0250 are octal for 192 and 168. Port 80 for http, and 0443 for https (443 once
// the leading zero is dropped), equal the scheme defaults and are removed. In [1:0:0:2:0:0:0:3]
// the longer zero run is the one compressed to ::.
TEST(ParseWebUrl, SerializesAsTheUrlStandardDoes) {
    const struct {
        const char* input;
        const char* href;
    } cases[] = {
        {"https://EXAMPLE.com/a", "https://example.com/a"},
        {"HTTP://Pt.Wikipedia.ORG/wiki/Brasil", "http://pt.wikipedia.org/wiki/Brasil"},
        {"  https://x.org/\t\n ", "https://x.org/"},
        {"h\nttps://x.\torg/a", "https://x.org/a"},
        {"http:///x", "http://x/"},
        {"http:x.org", "http://x.org/"},
        {"http:\\\\x.org\\a\\b", "http://x.org/a/b"},
        {"http://a:b@c/", "http://a:b@c/"},
        {"http://a@b@c/", "http://a%40b@c/"},
        {"http://x.org:8080/", "http://x.org:8080/"},
        {"http://x.org:80/", "http://x.org/"},
        {"https://x.org:0443/", "https://x.org/"},
        {"http://x.org:/", "http://x.org/"},
        {"http://m\xC3\xBCnchen.de/", "http://xn--mnchen-3ya.de/"},
        {"http://%41.com/", "http://a.com/"},
        {"http://a_b.com/", "http://a_b.com/"},
        {"http://0x7f.1/", "http://127.0.0.1/"},
        {"http://2130706433/", "http://127.0.0.1/"},
        {"http://0300.0250.1.1/", "http://192.168.1.1/"},
        {"http://[::1]/", "http://[::1]/"},
        {"http://[1:0:0:0:0:0:0:1]/", "http://[1::1]/"},
        {"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
        {"http://[::ffff:1.2.3.4]/", "http://[::ffff:102:304]/"},
        {"http://a.b/c/../d/./e/..", "http://a.b/d/"},
        {"http://a.b/%2e%2E/c", "http://a.b/c"},
        {"http://a.b/ a?b c#d e", "http://a.b/%20a?b%20c#d%20e"},
        {"https://a.b?q='x'", "https://a.b/?q=%27x%27"},
        {"http://a.b/\xC3\xA7", "http://a.b/%C3%A7"},
        {"mailto:Someone@x.org", "mailto:Someone@x.org"},
        {"ftp://x.org/f", "ftp://x.org/f"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"file://localhost/etc", "file:///etc"},
        {"file:c:\\x", "file:///c:/x"},
        {"foo://Host/p", "foo://Host/p"},
        {"web+x:/.//p", "web+x:/.//p"},
    };
    for (const auto& c : cases) {
        const auto url = parse_web_url(c.input);
        // ASSERT stops the loop at the first input that fails to parse, because the next line
        // dereferences url.
        ASSERT_TRUE(url) << c.input;
        EXPECT_EQ(url->href(), c.href) << c.input;
    }
}

TEST(ParseWebUrl, RefusesWhatIsNoAbsoluteUrl) {
    // Refused cases include a port of 65536, which needs more than 16 bits, and a host number over
    // 32 bits. A dotted part over 255 is refused unless it is the last part. So are a
    // percent-decoded slash or nul in the host, credentials with no host, and a special scheme
    // such as http or ftp with an empty host.
    for (const char* input : {"",
                              "pt.wikipedia.org/wiki/Brasil",
                              "/wiki",
                              "1http://x.org",
                              "http://",
                              "http://a@/",
                              "https://:443/",
                              "http://x.org:65536/",
                              "http://x.org:8a/",
                              "http://exa mple.com/",
                              "http://a%2Fb.com/",
                              "http://a%00b/",
                              "http://1.2.3.4.5/",
                              "http://999999999999/",
                              "http://1.256.1.1/",
                              "http://0x100000000/",
                              "http://[1::2::3]/",
                              "http://[::1/",
                              "http://[::1]x/",
                              "http://[1:2:3:4:5:6:7:8:9]/",
                              "http://[::1.2.3]/",
                              "http://x\xEF\xBF\xBD.org/",
                              "http://xn--/",
                              "ftp://",
                              "foo://[/",
                              "http://a<b/"})
        EXPECT_FALSE(parse_web_url(input).has_value()) << input;
}

// The base has port 81, a query and a fragment, so each case shows which of these the reference
// keeps or replaces.
TEST(ResolveWebUrl, ResolvesReferencesAgainstTheBase) {
    const auto base = parse_web_url("http://a.b:81/c/d?q#f");
    ASSERT_TRUE(base);
    const struct {
        const char* reference;
        const char* href;
    } cases[] = {
        {"", "http://a.b:81/c/d?q"},         {"#g", "http://a.b:81/c/d?q#g"},
        {"?x", "http://a.b:81/c/d?x"},       {"e", "http://a.b:81/c/e"},
        {"../e", "http://a.b:81/e"},         {"/e", "http://a.b:81/e"},
        {"\\e", "http://a.b:81/e"},          {"//x.y/e", "http://x.y/e"},
        {"/\\x.y/e", "http://x.y/e"},        {"http:e", "http://a.b:81/c/e"},
        {"http:\\\\x.y\\e", "http://x.y/e"}, {"https:e", "https://e/"},
        {"h\tttp://x\n.y/", "http://x.y/"},  {"javascript:alert(1)", "javascript:alert(1)"},
    };
    for (const auto& c : cases) {
        const auto url = resolve_web_url(c.reference, *base);
        ASSERT_TRUE(url) << c.reference;
        EXPECT_EQ(url->href(), c.href) << c.reference;
    }
    // An invalid absolute reference is refused even with a base, rather than being treated as
    // relative.
    for (const char* reference : {"http://[zz/", "http://", "https://a@/"})
        EXPECT_FALSE(resolve_web_url(reference, *base).has_value()) << reference;
}

TEST(ParseWebUrl, KeepsTheFragmentOutOfTheRequest) {
    // The fragment is removed but the query is kept.
    EXPECT_EQ(parse_web_url("https://x.org/a?b#c")->href_without_fragment(), "https://x.org/a?b");
}

}  // namespace
}  // namespace studara::web
