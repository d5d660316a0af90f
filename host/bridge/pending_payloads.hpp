#pragma once

#include "bridge/bridge_message.hpp"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace studara::bridge {

// What waits for the page outside the message path, each under a one-time
// name: an answer too large for a message, or a ticket under which the page
// may send up one request too large for a message. Every name answers once,
// and is forgotten when it is taken, when its time runs out or all at once.
class PendingPayloads {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds lifetime{30};

    enum class Kind { answer, upload_ticket };
    struct Payload {
        Kind kind = Kind::answer;
        PageReply reply;  // the answer; empty for a ticket
    };

    // The new payload's name: 32 hexadecimal digits from the system's random source.
    std::string keep(Payload payload, Clock::time_point now);

    // The payload, once, while its time lasts; nothing for any other name.
    std::optional<Payload> take(std::string_view name, Clock::time_point now);

    void forget_all();

    // Drops every payload whose time has run out; when the next of the others runs out.
    std::optional<Clock::time_point> forget_expired(Clock::time_point now);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Payload payload;
        Clock::time_point deadline;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace studara::bridge
