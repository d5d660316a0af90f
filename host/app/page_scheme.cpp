/*
 * Serves the page origin's custom URI scheme inside WebKit. register_page_scheme installs
 * answer_page_request as the handler, with the asset table as its user data, and marks the scheme
 * secure and CORS-enabled. Each request's address goes to serve_page_request. Its status, headers
 * and body become a WebKit response backed by an in-memory stream. The work runs through
 * run_contained; when that reports failure, the request is finished with a GError instead, so
 * every request still gets an answer.
 */
#include "app/page_scheme.hpp"

#include "assets/local_origin.hpp"
#include "assets/page_server.hpp"
#include "common/contained.hpp"
#include "common/gobject_ptr.hpp"

namespace studara::app {

namespace {

// The page server only yields 200 or 500, so any status other than 200 is labelled as a server
// error.
const char* reason_phrase(int status) { return status == 200 ? "OK" : "Internal Server Error"; }

void answer_with_error(WebKitURISchemeRequest* request) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "A página não pôde ser servida.");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// Always answered with a response: a failed load would leave the page blank.
void answer_page(WebKitURISchemeRequest* request, gpointer user_data) {
    // user_data is the table address handed over at registration, and the header requires the
    // table to outlive the web context.
    const auto& assets = *static_cast<const assets::AssetTable*>(user_data);
    assets::PageResponse answer =
        assets::serve_page_request(assets, webkit_uri_scheme_request_get_uri(request), assets::page_origin);

    // g_bytes_new copies the body, so the stream does not depend on answer, which ends with this
    // function.
    GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
    common::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);

    common::GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), answer.status, reason_phrase(answer.status));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        // The type is also given to WebKit directly, not only as a header, so it becomes the
        // response's own content type.
        if (name == "Content-Type") webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer_page_request(WebKitURISchemeRequest* request, gpointer user_data) {
    if (!common::run_contained("página", [&] { answer_page(request, user_data); })) answer_with_error(request);
}

}  // namespace

void register_page_scheme(WebKitWebContext* web_context, const assets::AssetTable& assets) {
    // A NUL-terminated copy, since the WebKit calls below take C strings and page_scheme is a
    // string_view.
    const std::string scheme(assets::page_scheme);
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), &answer_page_request,
                                           const_cast<assets::AssetTable*>(&assets), nullptr);
    // Like a loopback origin: a secure context, reachable by fetch with CORS.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace studara::app
