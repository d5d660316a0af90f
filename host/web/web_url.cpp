/*
 * Parses URL strings, alone or against a base, into WebUrl values and serializes them back.
 * parse_web_url and resolve_web_url clean the input with preprocess and run a Parser, a state
 * machine that walks the string one character at a time; each state reads c(), may change state_,
 * and may move pointer_ back so the next state sees the same character again. Text gathers in
 * buffer_ and moves into the scheme, credentials, host, port and path segments as each part ends,
 * with hosts handed to parse_web_host and escaping to append_percent_encoded. href rebuilds the
 * string from those parts.
 */
#include "web/web_url.hpp"

#include "web/percent_encoding.hpp"
#include "web/web_host.hpp"

#include <algorithm>
#include <utility>

namespace studara::web {
namespace {

// Only these five schemes have default ports; is_special adds file, which has none.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool is_special(std::string_view scheme) { return default_port(scheme).has_value() || scheme == "file"; }

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view text) {
    std::string lower{text};
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return ascii_lower(c); });
    return lower;
}

bool is_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view text) {
    return is_windows_drive_letter(text) && text[1] == ':';
}
// Dot segments also match in encoded form, case-insensitively, so "%2E" counts as "." and ".%2e"
// as "..".
bool is_single_dot(std::string_view segment) { return segment == "." || ascii_lower(segment) == "%2e"; }
bool is_double_dot(std::string_view segment) {
    const auto lower = ascii_lower(segment);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Strips leading and trailing C0 controls and spaces and removes every tab and newline.
std::string preprocess(std::string_view input) {
    // C0 controls and spaces are stripped only at the ends; inside, only tab, LF and CR are
    // removed, so other controls stay in the text.
    const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(input.size());
    for (const char c : input)
        if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    return cleaned;
}

enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    path_or_authority,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// One Parser serves a single run(); it holds the position, the current state, a buffer shared by
// the states and the URL built so far.
class Parser {
public:
    Parser(std::string input, const WebUrl* base) : input_{std::move(input)}, base_{base} {}

    // Each character gets one step, and a last step runs with pointer_ at the end so the final
    // component is flushed with eof; a step that moves pointer_ back there makes the loop take the
    // eof step again in the new state. Example: "a:b" steps at 0, 1, 2 and 3.
    std::optional<WebUrl> run() {
        for (;; ++pointer_) {
            if (!step()) return std::nullopt;
            if (pointer_ >= static_cast<long>(input_.size())) break;
        }
        return std::move(url_);
    }

private:
    static constexpr char eof = '\0';
    bool at_end() const { return pointer_ >= static_cast<long>(input_.size()); }
    char c() const { return at_end() ? eof : input_[static_cast<std::size_t>(pointer_)]; }
    // The text after the current character, used for one-character lookahead such as the second
    // '/' of "//".
    std::string_view remaining() const {
        return at_end() ? std::string_view{} : std::string_view{input_}.substr(static_cast<std::size_t>(pointer_) + 1);
    }
    bool special() const { return is_special(url_.scheme); }
    bool ends_component() const {
        return at_end() || c() == '/' || c() == '?' || c() == '#' || (special() && c() == '\\');
    }

    bool set_host(std::string_view text, bool opaque) {
        const auto host = parse_web_host(text, opaque);
        if (!host) return false;
        url_.host_kind = host->kind;
        url_.host = host->serialized;
        return true;
    }

    // A file path whose only segment is a normalized drive letter such as "C:" keeps it, so ".."
    // cannot climb above the drive.
    void shorten_path() {
        auto& path = url_.path_segments;
        if (url_.scheme == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
        if (!path.empty()) path.pop_back();
    }

    // One step of the state machine; false on failure.
    bool step() {
        switch (state_) {
        case State::scheme_start:
            // Input that does not start with a letter can only be relative, and without a base it
            // fails; moving pointer_ back lets no_scheme see the same character.
            if (!is_ascii_alpha(c())) {
                if (!base_) return false;
                state_ = State::no_scheme;
                --pointer_;
                return true;
            }
            buffer_ += ascii_lower(c());
            state_ = State::scheme;
            return true;
        case State::scheme:
            if (!at_end() && (is_ascii_alpha(c()) || is_ascii_digit(c()) || c() == '+' || c() == '-' || c() == '.')) {
                buffer_ += ascii_lower(c());
                return true;
            }
            // Anything but ':' after the scheme characters means there was no scheme; e.g. "a/b"
            // against a base restarts as a relative reference.
            if (at_end() || c() != ':') {
                if (!base_) return false;
                // Not a scheme after all: start over as a reference relative to the base.
                buffer_.clear();
                state_ = State::no_scheme;
                // Set to -1 because run() increments pointer_ before the next step, which then
                // begins at 0.
                pointer_ = -1;
                return true;
            }
            url_.scheme = std::exchange(buffer_, {});
            if (url_.scheme == "file") {
                state_ = State::file;
            } else if (special() && base_ && base_->scheme == url_.scheme) {
                state_ = State::special_relative_or_authority;
            } else if (special()) {
                state_ = State::special_authority_slashes;
            } else if (remaining().starts_with('/')) {
                state_ = State::path_or_authority;
                ++pointer_;
            } else {
                url_.opaque_path = true;
                state_ = State::opaque_path;
            }
            return true;
        case State::no_scheme:
            // Only web addresses serve as bases here, never files.
            if (!base_ || base_->scheme == "file" || (base_->opaque_path && c() != '#')) return false;
            // A fragment-only reference keeps the base's scheme, opaque path and query and starts
            // a new, empty fragment; run() then steps past the '#'.
            if (base_->opaque_path) {
                url_.scheme = base_->scheme;
                url_.opaque_path = true;
                url_.opaque_path_text = base_->opaque_path_text;
                url_.query = base_->query;
                url_.fragment.emplace();
                state_ = State::fragment;
                return true;
            }
            state_ = State::relative;
            --pointer_;
            return true;
        case State::special_relative_or_authority:
            // Two slashes mean a new authority; this ++pointer_ and run()'s increment skip both.
            if (c() == '/' && remaining().starts_with('/')) {
                state_ = State::special_authority_ignore_slashes;
                ++pointer_;
            } else {
                state_ = State::relative;
                --pointer_;
            }
            return true;
        case State::relative: return relative_step();
        case State::relative_slash:
            // After one slash, a second slash (or a backslash for special schemes) starts a new
            // authority; anything else keeps the base's authority and reads an absolute path from
            // the current character.
            if (special() && (c() == '/' || c() == '\\')) {
                state_ = State::special_authority_ignore_slashes;
            } else if (c() == '/') {
                state_ = State::authority;
            } else {
                take_authority_of_base();
                state_ = State::path;
                --pointer_;
            }
            return true;
        case State::special_authority_slashes:
            state_ = State::special_authority_ignore_slashes;
            // Missing slashes are tolerated: in "http:example.com" the pointer moves back and the
            // authority is read from 'e'.
            if (c() == '/' && remaining().starts_with('/')) ++pointer_;
            else --pointer_;
            return true;
        case State::special_authority_ignore_slashes:
            if (c() != '/' && c() != '\\') {
                state_ = State::authority;
                --pointer_;
            }
            return true;
        case State::path_or_authority:
            if (c() == '/') {
                state_ = State::authority;
            } else {
                state_ = State::path;
                --pointer_;
            }
            return true;
        case State::authority: return authority_step();
        case State::host: return host_step();
        case State::port: return port_step();
        case State::file:
            // File URLs start with an empty host, replaced only if file_host finds one; the base
            // is never consulted for them.
            url_.host_kind = WebUrl::HostKind::empty;
            url_.host.clear();
            if (c() == '/' || c() == '\\') {
                state_ = State::file_slash;
            } else {
                state_ = State::path;
                --pointer_;
            }
            return true;
        case State::file_slash:
            if (c() == '/' || c() == '\\') {
                state_ = State::file_host;
            } else {
                state_ = State::path;
                --pointer_;
            }
            return true;
        case State::file_host:
            if (!(at_end() || c() == '/' || c() == '\\' || c() == '?' || c() == '#')) {
                buffer_ += c();
                return true;
            }
            --pointer_;
            if (is_windows_drive_letter(buffer_)) {
                state_ = State::path;
                return true;
            }
            if (!buffer_.empty()) {
                if (!set_host(buffer_, false)) return false;
                if (url_.host == "localhost") {
                    url_.host_kind = WebUrl::HostKind::empty;
                    url_.host.clear();
                }
            }
            buffer_.clear();
            state_ = State::path_start;
            return true;
        case State::path_start:
            // Special URLs always get a path; one leading slash or backslash is consumed because
            // segments are joined with '/' on output.
            if (special()) {
                state_ = State::path;
                if (c() != '/' && c() != '\\') --pointer_;
            } else if (c() == '?') {
                url_.query.emplace();
                state_ = State::query;
            } else if (c() == '#') {
                url_.fragment.emplace();
                state_ = State::fragment;
            } else if (!at_end()) {
                state_ = State::path;
                if (c() != '/') --pointer_;
            }
            return true;
        case State::path: return path_step();
        case State::opaque_path:
            if (c() == '?') {
                url_.query.emplace();
                state_ = State::query;
            } else if (c() == '#') {
                url_.fragment.emplace();
                state_ = State::fragment;
            } else if (!at_end()) {
                // Opaque paths keep printable ASCII as written; only controls and non-ASCII bytes
                // are escaped.
                append_percent_encoded(url_.opaque_path_text, static_cast<unsigned char>(c()),
                                       PercentEncodeSet::c0_control);
            }
            return true;
        case State::query:
            if (c() == '#') {
                url_.fragment.emplace();
                state_ = State::fragment;
            } else if (!at_end()) {
                // Special schemes also escape the apostrophe in queries.
                append_percent_encoded(*url_.query, static_cast<unsigned char>(c()),
                                       special() ? PercentEncodeSet::special_query : PercentEncodeSet::query);
            }
            return true;
        case State::fragment:
            // Everything after the first '#' belongs to the fragment, further '#' characters
            // included.
            if (!at_end())
                append_percent_encoded(*url_.fragment, static_cast<unsigned char>(c()), PercentEncodeSet::fragment);
            return true;
        }
        return false;
    }

    void take_authority_of_base() {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host_kind = base_->host_kind;
        url_.host = base_->host;
        url_.port = base_->port;
    }

    bool relative_step() {
        url_.scheme = base_->scheme;
        if (c() == '/' || (special() && c() == '\\')) {
            state_ = State::relative_slash;
            return true;
        }
        take_authority_of_base();
        url_.path_segments = base_->path_segments;
        url_.query = base_->query;
        // At '?' the copied query is replaced by an empty one, while '#' keeps the base's query.
        if (!enter_query_or_fragment() && !at_end()) {
            url_.query.reset();
            shorten_path();
            state_ = State::path;
            --pointer_;
        }
        return true;
    }

    bool authority_step() {
        // Every '@' closes a run of credentials; a later one is kept as "%40" before the new text,
        // so "a@b@h" gives username "a%40b" and host h. Only the first ':' in all that text
        // separates username from password, and later colons are escaped.
        if (c() == '@' && !at_end()) {
            if (at_sign_seen_) buffer_.insert(0, "%40");
            at_sign_seen_ = true;
            for (const char b : buffer_) {
                if (b == ':' && !password_token_seen_) {
                    password_token_seen_ = true;
                    continue;
                }
                auto& target = password_token_seen_ ? url_.password : url_.username;
                append_percent_encoded(target, static_cast<unsigned char>(b), PercentEncodeSet::userinfo);
            }
            buffer_.clear();
            return true;
        }
        if (ends_component()) {
            if (at_sign_seen_ && buffer_.empty()) return false;
            // Moves back over the buffered text plus one, so after run()'s increment the host
            // state rereads from the first host character.
            pointer_ -= static_cast<long>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::host;
            return true;
        }
        buffer_ += c();
        return true;
    }

    bool host_step() {
        // A ':' inside brackets belongs to an IPv6 address, not to a port.
        if (c() == ':' && !inside_brackets_ && !at_end()) {
            if (buffer_.empty()) return false;
            // Hosts of non-special schemes are parsed as opaque.
            if (!set_host(buffer_, !special())) return false;
            buffer_.clear();
            state_ = State::port;
            return true;
        }
        if (ends_component()) {
            --pointer_;
            if (special() && buffer_.empty()) return false;
            if (!buffer_.empty() || !special()) {
                if (buffer_.empty()) {
                    url_.host_kind = WebUrl::HostKind::empty;
                    url_.host.clear();
                } else if (!set_host(buffer_, !special())) {
                    return false;
                }
            }
            buffer_.clear();
            state_ = State::path_start;
            return true;
        }
        if (c() == '[') inside_brackets_ = true;
        if (c() == ']') inside_brackets_ = false;
        buffer_ += c();
        return true;
    }

    bool port_step() {
        if (!at_end() && is_ascii_digit(c())) {
            buffer_ += c();
            return true;
        }
        // A non-digit that does not end the authority, as in "a:8x", fails.
        if (!ends_component()) return false;
        if (!buffer_.empty()) {
            // Leading zeros are dropped before the length check, so "00080" is port 80; more than
            // five significant digits or a value past 65535 fails, and the length test runs first
            // so stoul never sees a long number.
            const auto digits = buffer_.find_first_not_of('0');
            const std::string significant = digits == std::string::npos ? "0" : buffer_.substr(digits);
            if (significant.size() > 5 || std::stoul(significant) > 65535) return false;
            const auto port = static_cast<std::uint16_t>(std::stoul(significant));
            if (port == default_port(url_.scheme)) url_.port.reset();
            else url_.port = port;
            buffer_.clear();
        }
        state_ = State::path_start;
        --pointer_;
        return true;
    }

    bool path_step() {
        if (!ends_component()) {
            // Characters are escaped with the path set until a delimiter ends the segment.
            append_percent_encoded(buffer_, static_cast<unsigned char>(c()), PercentEncodeSet::path);
            return true;
        }
        const bool slash = c() == '/' || (special() && c() == '\\');
        // Example: "/a/b/.." drops b and, since nothing follows, adds an empty segment so the
        // result ends in "/a/"; "/a/../c" simply drops a.
        if (is_double_dot(buffer_)) {
            shorten_path();
            if (!slash || at_end()) url_.path_segments.emplace_back();
        } else if (is_single_dot(buffer_)) {
            if (!slash || at_end()) url_.path_segments.emplace_back();
        } else {
            // A drive letter as the first segment of a file path is normalized, "C|" becoming
            // "C:".
            if (url_.scheme == "file" && url_.path_segments.empty() && is_windows_drive_letter(buffer_))
                buffer_[1] = ':';
            url_.path_segments.push_back(buffer_);
        }
        buffer_.clear();
        // At '?' or '#' the path ends; at '/' the state stays path for the next segment.
        enter_query_or_fragment();
        return true;
    }

    // At "?" or "#" (not past the end): starts the query or the fragment; false elsewhere.
    bool enter_query_or_fragment() {
        if (at_end()) return false;
        if (c() == '?') {
            url_.query.emplace();
            state_ = State::query;
        } else if (c() == '#') {
            url_.fragment.emplace();
            state_ = State::fragment;
        } else {
            return false;
        }
        return true;
    }

    std::string input_;
    const WebUrl* base_;
    // Signed so it can stand one before the start (-1) until run() increments it.
    long pointer_ = 0;
    State state_ = State::scheme_start;
    // Text of the component being read, shared by the scheme, authority, host, port and path
    // states; file_host leaves a drive letter in it for the path state.
    std::string buffer_;
    // This flag and password_token_seen_ carry the credential split across several '@';
    // inside_brackets_ tracks an IPv6 literal while the host is read.
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    WebUrl url_;
};

}  // namespace

std::string WebUrl::href_without_fragment() const {
    std::string out = scheme + ":";
    if (host_kind != HostKind::none) {
        out += "//";
        // Credentials and '@' appear only when a username or password is non-empty.
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += '@';
        }
        out += host;
        if (port) out += ":" + std::to_string(*port);
    }
    if (opaque_path) {
        out += opaque_path_text;
    } else {
        // Without a host, a path starting with an empty segment would print "//" and read back as
        // an authority, so "/." goes first: segments "", "p" under scheme s give "s:/.//p".
        if (host_kind == HostKind::none && path_segments.size() > 1 && path_segments[0].empty()) out += "/.";
        for (const auto& segment : path_segments) out += "/" + segment;
    }
    if (query) out += "?" + *query;
    return out;
}

std::string WebUrl::href() const {
    return fragment ? href_without_fragment() + "#" + *fragment : href_without_fragment();
}

// Without a base only absolute URLs parse; relative input fails in scheme_start or scheme.
std::optional<WebUrl> parse_web_url(std::string_view input) { return Parser{preprocess(input), nullptr}.run(); }

std::optional<WebUrl> resolve_web_url(std::string_view reference, const WebUrl& base) {
    return Parser{preprocess(reference), &base}.run();
}

}  // namespace studara::web
