/*
 * Runs queued keyring turns one at a time; a turn that sends its request keeps the line busy until
 * its turn-over callback calls next.
 */
#include "platform/keyring_call_line.hpp"

namespace studara::platform {

void KeyringCallLine::enqueue(Turn turn) {
    waiting_.push_back(std::move(turn));
    if (!busy_) next();
}

void KeyringCallLine::next() {
    busy_ = false;
    while (!waiting_.empty()) {
        const Turn turn = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = turn([line = shared_from_this()] { line->next(); });
        if (busy_) return;
    }
}

}  // namespace studara::platform
