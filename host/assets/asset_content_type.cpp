/*
 * Chooses a response content type from the body first and the path second. signature_type matches
 * well-known leading bytes and then looks for common HTML openings. extension_type maps the text
 * after the last dot through a fixed table. Anything that neither recognises ends up as text/html.
 */
#include "assets/asset_content_type.hpp"

#include <array>
#include <utility>

namespace studara::assets {

namespace {

constexpr std::string_view html_type = "text/html";

bool is_html_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view upper_prefix) {
    if (text.size() < upper_prefix.size()) return false;
    for (size_t i = 0; i < upper_prefix.size(); ++i) {
        if (ascii_upper(text[i]) != upper_prefix[i]) return false;
    }
    return true;
}

bool looks_like_markup(std::string_view body) {
    // Matched case-insensitively against these upper-case openings by prefix only, so "<BUTTON"
    // already matches "<B" and "<ARTICLE" matches "<A".
    static constexpr std::array<std::string_view, 17> openings = {
        "<!DOCTYPE HTML", "<HTML",  "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE", "<A",
        "<STYLE",         "<TITLE", "<B",    "<BODY",   "<BR",     "<P",  "<!--"};
    // Leading HTML white space is skipped, so a document starting with a blank line still counts
    // as markup.
    size_t start = 0;
    while (start < body.size() && is_html_white_space(body[start])) ++start;
    const std::string_view text = body.substr(start);
    for (const std::string_view opening : openings) {
        if (starts_with_ignoring_case(text, opening)) return true;
    }
    return false;
}

// Binary formats recognised by their first bytes.
std::string_view signature_type(std::string_view body) {
    using namespace std::string_view_literals;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> signatures = {{
        {"\x89PNG\r\n\x1A\n"sv, "image/png"},
        {"\xFF\xD8\xFF"sv, "image/jpeg"},
        {"GIF87a"sv, "image/gif"},
        {"GIF89a"sv, "image/gif"},
        {"%PDF-"sv, "application/pdf"},
        {"PK\x03\x04"sv, "application/zip"},
        {"\x1F\x8B\x08"sv, "application/gzip"},
        {"\0asm"sv, "application/wasm"},
        {"wOFF"sv, "font/woff"},
        {"wOF2"sv, "font/woff2"},
    }};
    for (const auto& [magic, type] : signatures) {
        if (body.starts_with(magic)) return type;
    }
    // WebP needs a second check at offset 8, so it stays out of the prefix table; the size test
    // keeps substr inside the body.
    if (body.size() >= 12 && body.starts_with("RIFF") && body.substr(8, 4) == "WEBP") return "image/webp";
    if (looks_like_markup(body)) return html_type;
    // Empty means nothing matched, which content_type_for takes as the cue to fall back on the
    // extension.
    return {};
}

std::string_view extension_type(std::string_view requested_path) {
    const size_t dot = requested_path.rfind('.');
    // Without a dot, the whole path is compared as the extension. Matching is case-sensitive, so
    // "STYLE.CSS" falls to the default.
    const std::string_view extension = dot == std::string_view::npos ? requested_path : requested_path.substr(dot + 1);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> types = {{
        {"html", "text/html"},
        {"css", "text/css"},
        {"less", "text/css"},
        {"sass", "text/css"},
        {"styl", "text/css"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"jsonld", "application/ld+json"},
        {"csv", "text/csv"},
        {"txt", "text/plain"},
        {"svg", "image/svg+xml"},
        {"ico", "image/vnd.microsoft.icon"},
        {"mp4", "video/mp4"},
        {"rtf", "application/rtf"},
        {"bin", "application/octet-stream"},
    }};
    for (const auto& [known, type] : types) {
        if (extension == known) return type;
    }
    // Unknown and missing extensions both give text/html.
    return html_type;
}

}  // namespace

std::string_view content_type_for(std::string_view requested_path, std::string_view body) {
    // An SVG starting with "<!--" would otherwise be sniffed as text/html, so for ".svg" paths
    // only the extension counts.
    if (!requested_path.ends_with(".svg")) {
        const std::string_view sniffed = signature_type(body);
        if (!sniffed.empty()) return sniffed;
    }
    return extension_type(requested_path);
}

}  // namespace studara::assets
