/*
 * Checks content_type_for, which picks a type from the path and the body. A known binary signature
 * wins over any extension, and a body that opens with a markup tag is text/html. An .svg path is
 * never sniffed. Otherwise a listed lower-case extension decides, and anything else falls back to
 * text/html.
 */
#include "assets/asset_content_type.hpp"

#include <gtest/gtest.h>

namespace {

using studara::assets::content_type_for;

TEST(ContentType, FollowsTheExtensionWhenTheBodyIsNoKnownFormat) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"index.html", "text/html"},
        {"styles.css", "text/css"},
        {"a.less", "text/css"},
        {"a.sass", "text/css"},
        {"a.styl", "text/css"},
        {"js/main.js", "text/javascript"},
        {"m.mjs", "text/javascript"},
        {"dados.json", "application/json"},
        {"dados.jsonld", "application/ld+json"},
        {"t.csv", "text/csv"},
        {"leia.txt", "text/plain"},
        {"i.svg", "image/svg+xml"},
        {"favicon.ico", "image/vnd.microsoft.icon"},
        {"v.mp4", "video/mp4"},
        {"d.rtf", "application/rtf"},
        {"x.bin", "application/octet-stream"},
        {"sem-extensao", "text/html"},
        {"a.png", "text/html"},
        {"MAIN.JS", "text/html"},
        {"arquivo.tar.gz", "text/html"},
        {"", "text/html"},
    };
    // The body "body { }" matches no signature and no markup opening, so only the path decides.
    // Upper-case, unlisted and missing extensions all give text/html.
    for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path, "body { }"), c.expected) << c.path;
}

TEST(ContentType, RecognisesMarkupByItsOpeningInAnyCaseAfterWhiteSpace) {
    // Leading spaces, tabs, CR and LF are skipped, and the tag name is compared without regard to
    // case.
    for (const char* body : {"<!DOCTYPE html>", "<!doctype HTML>", "  \r\n\t<html lang=\"pt-BR\">", "<head>",
                             "<script>", "<iframe", "<h1>", "<div>", "<font>", "<table>", "<a href>", "<style>",
                             "<title>", "<b>", "<body>", "<br>", "<p>", "<!-- nota -->", "<Body class=x>"}) {
        EXPECT_EQ(content_type_for("js/main.js", body), "text/html") << body;
        EXPECT_EQ(content_type_for("styles.css", body), "text/html") << body;
    }
    // Markup must open the body. Text before "<", a space after it, XML, SVG or a doctype other
    // than html leave the type to the extension.
    for (const char* body : {"", "const a = '<html>';", "// <div>", "x<html>", "<?xml version=\"1.0\"?>", "<svg>",
                             "<!DOCTYPE other>", "< html>"}) {
        EXPECT_EQ(content_type_for("js/main.js", body), "text/javascript") << body;
    }
}

TEST(ContentType, NeverSniffsAnSvg) {
    // For .svg the extension wins even over markup or a PNG opening.
    EXPECT_EQ(content_type_for("i.svg", "<html><svg></svg></html>"), "image/svg+xml");
    EXPECT_EQ(content_type_for("i.svg", "\x89PNG\r\n\x1A\n"), "image/svg+xml");
}

TEST(ContentType, RecognisesBinarySignaturesWhateverTheExtension) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view body;
        const char* expected;
    } cases[] = {
        {"\x89PNG\r\n\x1A\n...."sv, "image/png"},
        {"\xFF\xD8\xFF\xE0"sv, "image/jpeg"},
        {"GIF89a...."sv, "image/gif"},
        {"%PDF-1.7"sv, "application/pdf"},
        {"RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
        {"\0asm\x01\0\0\0"sv, "application/wasm"},
    };
    // On its own the .json path gives application/json, so each match shows the signature coming
    // first.
    for (const auto& c : cases) EXPECT_EQ(content_type_for("dados.json", c.body), c.expected) << c.expected;
}

}  // namespace
