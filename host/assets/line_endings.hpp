#pragma once

#include <string>
#include <string_view>

namespace studara::assets {

// Every line end (CR LF, lone LF, lone CR) becomes CR LF.
std::string to_crlf(std::string_view text);

}  // namespace studara::assets
