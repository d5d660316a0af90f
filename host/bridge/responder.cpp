/*
 * Responder copies share one `Promise` through a `shared_ptr`. The atomic flag lets only the first
 * answer reach the sink. When the last copy is destroyed without an answer, the `Promise`
 * destructor rejects the caller instead.
 */
#include "bridge/responder.hpp"

#include <atomic>
#include <utility>

namespace studara::bridge {

class Responder::Promise {
public:
    explicit Promise(std::unique_ptr<ReplySink> sink) : sink_(std::move(sink)) {}

    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;

    ~Promise() {
        // Runs when the last `Responder` sharing this promise is destroyed, so an unanswered
        // request still gets a rejection.
        if (!settled_.load()) sink_->settle(commands::CommandError{"A operação terminou sem resposta."});
    }

    void settle(commands::CommandResult result) {
        // `exchange` both tests and sets the flag, so even two threads answering at once settle
        // the sink only once.
        if (!settled_.exchange(true)) sink_->settle(std::move(result));
    }

private:
    std::unique_ptr<ReplySink> sink_;
    std::atomic<bool> settled_{false};
};

Responder::Responder(std::unique_ptr<ReplySink> sink) : promise_(std::make_shared<Promise>(std::move(sink))) {}

void Responder::answer(commands::CommandResult result) const { promise_->settle(std::move(result)); }

void Responder::resolve(nlohmann::json value) const { answer(std::move(value)); }

void Responder::reject(std::string message) const { answer(commands::CommandError{std::move(message)}); }

}  // namespace studara::bridge
