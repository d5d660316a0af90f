/*
 * Holds waiting payloads in an ordered map keyed by random names, each with a deadline `lifetime`
 * after it was kept. `take` removes any entry it finds, even an expired one, so every name works
 * at most once. `forget_expired` sweeps the map and returns the earliest remaining deadline, which
 * the caller uses to arm its next timer.
 */
#include "bridge/pending_payloads.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace studara::bridge {

namespace {

std::string unguessable_name() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // `getrandom` may fill fewer bytes than asked, so the loop continues from where it
        // stopped. A call interrupted by a signal is simply retried.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("sem fonte de números aleatórios");
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string name;
    for (const unsigned char byte : bytes) {
        // The high nibble comes first: byte 0x3a becomes "3a", and 16 bytes give 32 digits.
        name += hex[byte >> 4];
        name += hex[byte & 0xF];
    }
    return name;
}

}  // namespace

std::string PendingPayloads::keep(Payload payload, Clock::time_point now) {
    std::string name = unguessable_name();
    while (entries_.contains(name)) name = unguessable_name();
    entries_.emplace(name, Entry{std::move(payload), now + lifetime});
    return name;
}

std::optional<PendingPayloads::Payload> PendingPayloads::take(std::string_view name, Clock::time_point now) {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return std::nullopt;
    // The entry is moved out before `erase` invalidates the iterator.
    auto entry = std::move(found->second);
    entries_.erase(found);
    // An entry whose deadline equals `now` counts as expired, the same rule `forget_expired` uses.
    if (entry.deadline <= now) return std::nullopt;
    return std::move(entry.payload);
}

void PendingPayloads::forget_all() { entries_.clear(); }

std::optional<PendingPayloads::Clock::time_point> PendingPayloads::forget_expired(Clock::time_point now) {
    std::optional<Clock::time_point> next;
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.deadline <= now) {
            entry = entries_.erase(entry);
            continue;
        }
        // Keeps the smallest deadline among the survivors for the caller's next timer.
        if (!next || entry->second.deadline < *next) next = entry->second.deadline;
        ++entry;
    }
    return next;
}

}  // namespace studara::bridge
