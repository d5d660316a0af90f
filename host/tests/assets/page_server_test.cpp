/*
 * Checks serve_page_request, which turns an address into a table key and answers 200 with the
 * file's bytes, its content type and the page origin in Access-Control-Allow-Origin. When no file
 * matches, it answers with the markup instead. When even the markup is missing, it answers 500
 * with plain text naming the path it looked for. All tests share one TestTable, built on first
 * use.
 */
#include "assets/page_server.hpp"

#include "tests/assets/test_table.hpp"

#include <gtest/gtest.h>

namespace {

using studara::assets::PageResponse;
using studara::assets::serve_page_request;
using studara::assets::testing::TestTable;

constexpr const char* origin = "studara://localhost";
const std::string markup = "<!DOCTYPE html>\r\n<html lang=\"pt-BR\"></html>\r\n";
const std::string script = "const versao = '0.1.0';\r\n";
const std::string style = "body { margin: 0; }\r\n";

// The function-local static is built once. The spans in its table stay valid because the TestTable
// owns the compressed streams.
const TestTable& page_files() {
    static const TestTable files({{"/index.html", markup},
                                  {"/styles.css", style},
                                  {"/js/main.js", script},
                                  {"/ajuda.html", "<p>ajuda</p>"},
                                  {"/guia/index.html", "<p>guia</p>"}});
    return files;
}

// Answers the first header with exactly this name, or "(none)" so that a missing header shows in
// the failure output.
std::string header(const PageResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return "(none)";
}

TEST(PageServer, AnswersEveryRequestWithTheRightFileAndType) {
    const struct {
        const char* path;  // after the origin
        const std::string& body;
        const char* type;
    } cases[] = {
        {"/", markup, "text/html"},
        {"", markup, "text/html"},
        {"/index.html", markup, "text/html"},
        {"/index", markup, "text/html"},  // ".html" fallback
        {"//", markup, "text/html"},      // "/index.html" fallback
        {"/styles.css", style, "text/css"},
        {"/styles.css/", style, "text/css"},
        {"/js/main.js", script, "text/javascript"},
        {"/js/main.js?v=1", script, "text/javascript"},
        {"/js/main.js#fim", script, "text/javascript"},
        {"/js//main.js", script, "text/javascript"},
        {"/js/./main.js", script, "text/javascript"},
        {"/js\\main.js", script, "text/javascript"},
        {"/js%2Fmain.js", script, "text/javascript"},
        {"/JS/MAIN.JS", markup, "text/html"},  // not found: the markup, recognised as markup
        {"/assets/favicon.ico", markup, "text/html"},
        {"/js/../index.html", markup, "text/html"},  // ".." stays a part of its own: not found
        {"/nada.css", markup, "text/html"},          // the type comes from the body first
        {"/ajuda", "<p>ajuda</p>", "text/html"},
        {"/guia", "<p>guia</p>", "text/html"},
        {"/guia/", "<p>guia</p>", "text/html"},
    };
    // "/index" is found by adding ".html", and "/guia" or "/guia/" by adding "/index.html". A path
    // such as "/nada.css" or "/js/../index.html" matches nothing, so the markup is sent with a
    // type taken from its body.
    for (const auto& c : cases) {
        const PageResponse response = serve_page_request(page_files().table(), std::string(origin) + c.path, origin);
        EXPECT_EQ(response.status, 200) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        EXPECT_EQ(header(response, "Content-Type"), c.type) << c.path;
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), origin) << c.path;
        // Exactly two headers come back: the content type and the origin.
        EXPECT_EQ(response.headers.size(), 2u) << c.path;
    }
}

TEST(PageServer, AnswersTheSameBytesEveryTime) {
    const auto first = serve_page_request(page_files().table(), "studara://localhost/js/main.js", origin);
    const auto second = serve_page_request(page_files().table(), "studara://localhost/js/main.js", origin);
    EXPECT_EQ(first.body, second.body);
    EXPECT_EQ(first.headers, second.headers);
}

TEST(PageServer, AnswersAnAddressOfAnotherOriginWithTheMarkup) {
    // An address outside the origin is read as the root, so the markup comes back.
    const auto response = serve_page_request(page_files().table(), "https://exemplo.com/js/main.js", origin);
    EXPECT_EQ(response.body, markup);
}

TEST(PageServer, AnswersStatus500WhenEvenTheMarkupIsMissing) {
    const TestTable files({{"/js/main.js", script}});
    const struct {
        const char* address;
        const char* body;
    } cases[] = {
        {"studara://localhost/", "asset not found: index.html"},
        {"studara://localhost/falta.js?x", "asset not found: falta.js"},
        {"studara://localhost//", "asset not found: "},
    };
    for (const auto& c : cases) {
        const auto response = serve_page_request(files.table(), c.address, origin);
        EXPECT_EQ(response.status, 500) << c.address;
        EXPECT_EQ(response.body, c.body) << c.address;
        // Even the 500 answer carries the origin header, with the type set to text/plain.
        EXPECT_EQ(header(response, "Content-Type"), "text/plain");
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), origin);
    }
}

}  // namespace
