#pragma once
#include "commands/web_url.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace studara::commands {

// The sites whose pages fetch_url_content may read: a biomedical literature index, a
// scientific electronic library, the journals portal of the government, the English and
// the Portuguese encyclopedia, the government portal, a video site, a search engine and
// a documentation site for web developers. A host passes when it is one of these or any
// deeper sub-domain of one.
inline constexpr std::array<std::string_view, 9> ALLOWED_HOSTS{
    "pubmed.ncbi.nlm.nih.gov", "www.scielo.br",    "www.periodicos.capes.gov.br",
    "en.wikipedia.org",        "pt.wikipedia.org", "www.gov.br",
    "www.youtube.com",         "www.google.com",   "developer.mozilla.org",
};

// The rejection text for an address that may not be fetched (wrong scheme, host not
// allowed), or nothing when it may be.
std::optional<std::string> fetch_rule_rejection(const WebUrl& url);

}  // namespace studara::commands
