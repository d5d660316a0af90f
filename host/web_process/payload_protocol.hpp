#pragma once

#include <string_view>

namespace studara::web_process {

// The script world of the bridge's relay: the only one that reaches the host.
inline constexpr std::string_view bridge_world = "studara-bridge";

// What the relay's world finds in the top frame of the host's page, to take a large
// answer from the host and to send a large request up, both outside the message path:
//   take(name, resolve, reject)     resolve(pieces, bare): the answer's text in pieces
//   append(ticket, part, text) → boolean  a piece of part `part` of the request under
//                                   the ticket: its JSON text (0), then its bare texts
//   send(ticket, resolve, reject)   the request so written, answered as by take
// reject(message) tells why nothing came.
inline constexpr std::string_view channel_global = "__studaraPayloads";

// User messages from the web process to the view, each parameter a name ("s") and,
// for a request sent up, its parts as sealed memory files. The reply has the
// answer's text as a sealed memory file and, as its parameter ("b"), whether the
// text is a bare answer rather than the host's JSON reply; one without a file is
// a refusal.
inline constexpr std::string_view take_message = "studara-payload-take";
inline constexpr std::string_view send_message = "studara-payload-send";
inline constexpr std::string_view reply_message = "studara-payload";

}  // namespace studara::web_process
