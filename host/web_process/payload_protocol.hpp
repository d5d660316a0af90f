#pragma once

#include <string_view>

namespace studara::web_process {

// The script world of the bridge's relay: the only one that reaches the host.
inline constexpr std::string_view bridge_world = "studara-bridge";

// What the relay's world finds in the top frame of the host's page, to take a large
// answer and to send up a large request, both outside the message path:
//   take(name, resolve, reject), send(ticket, text, resolve, reject),
// each calling resolve(text, bare) or reject(message) once the host answers.
inline constexpr std::string_view channel_global = "__studaraPayloads";

// User messages from the web process to the view, each parameter a name ("s") and,
// for a request sent up, its text as a sealed memory file. The reply has the
// answer's text as a sealed memory file and, as its parameter ("b"), whether the
// text is a bare answer rather than the host's JSON reply; one without a file is
// a refusal.
inline constexpr std::string_view take_message = "studara-payload-take";
inline constexpr std::string_view send_message = "studara-payload-send";
inline constexpr std::string_view reply_message = "studara-payload";

}  // namespace studara::web_process
