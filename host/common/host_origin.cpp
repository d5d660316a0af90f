/*
 * Derives a URI's lower-cased origin with GLib's URI parser, and tests whether content comes from
 * the page's own origin. The page origin is compared as plain text.
 */
#include "common/host_origin.hpp"

#include <glib.h>

#include <memory>

namespace studara::common {

namespace {

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

std::string lowered(const char* text) {
    // g_ascii_strdown allocates the copy; the unique_ptr hands it to g_free after it is copied
    // into the std::string.
    std::unique_ptr<char, decltype(&g_free)> lower(g_ascii_strdown(text, -1), &g_free);
    return lower.get();
}

}  // namespace

std::string origin_of(std::string_view uri) {
    const std::string text(uri);
    std::unique_ptr<GUri, UriUnref> parsed(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
    // A failed parse, or a URI with no host or an empty one, yields "", which never matches a real
    // origin.
    if (!parsed || g_uri_get_host(parsed.get()) == nullptr || *g_uri_get_host(parsed.get()) == '\0') return {};

    std::string origin = lowered(g_uri_get_scheme(parsed.get())) + "://" + lowered(g_uri_get_host(parsed.get()));
    if (const int port = g_uri_get_port(parsed.get()); port != -1) origin += ":" + std::to_string(port);
    return origin;
}

bool is_host_content(std::string_view uri) { return origin_of(uri) == host_origin; }

}  // namespace studara::common
