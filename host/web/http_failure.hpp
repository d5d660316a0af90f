#pragma once
#include <string>
#include <string_view>

namespace studara::web {

// The kinds of failure of the HTTP client, and their texts: the kind, then
// " for url (address)" when an address is concerned.
enum class HttpFailure { builder, sending_request, following_redirect, body };

std::string http_failure_text(HttpFailure kind, std::string_view url = {});

}  // namespace studara::web
