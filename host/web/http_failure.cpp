/*
 * Builds the HTTP client's failure texts: a fixed phrase for the failure kind, then the address
 * when one is given.
 */
#include "web/http_failure.hpp"

namespace studara::web {

std::string http_failure_text(HttpFailure kind, std::string_view url) {
    std::string text;
    switch (kind) {
    case HttpFailure::builder: text = "builder error"; break;
    case HttpFailure::sending_request: text = "error sending request"; break;
    case HttpFailure::following_redirect: text = "error following redirect"; break;
    case HttpFailure::body: text = "request or response body error"; break;
    }
    // With an address this gives, for example, "error sending request for url (X)"; with an empty
    // one, the phrase alone.
    if (!url.empty()) {
        text += " for url (";
        text += url;
        text += ')';
    }
    return text;
}

}  // namespace studara::web
