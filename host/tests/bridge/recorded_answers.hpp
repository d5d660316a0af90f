/*
 * Test helpers that capture how requests settle. RecordingSink is a ReplySink that adds each
 * settled result to a shared RecordedAnswers, and recording_responder wraps one in a Responder.
 * page_request builds a request from window main at the host's origin. The shared_ptr keeps the
 * record alive for responders that settle late, and the mutex lets worker threads add answers
 * while a test reads them.
 */
#pragma once

#include "bridge/bridge_request.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace studara::bridge::testing {

// Collects the answers given to requests, from any thread.
class RecordedAnswers {
public:
    void add(commands::CommandResult result) {
        const std::lock_guard lock(mutex_);
        answers_.push_back(std::move(result));
    }

    std::vector<commands::CommandResult> all() const {
        const std::lock_guard lock(mutex_);
        // Returns a copy so the caller can inspect answers without holding the lock while other
        // threads add more.
        return answers_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<commands::CommandResult> answers_;
};

class RecordingSink final : public ReplySink {
public:
    explicit RecordingSink(std::shared_ptr<RecordedAnswers> answers) : answers_(std::move(answers)) {}
    void settle(commands::CommandResult result) override { answers_->add(std::move(result)); }

private:
    std::shared_ptr<RecordedAnswers> answers_;
};

inline Responder recording_responder(const std::shared_ptr<RecordedAnswers>& answers) {
    return Responder(std::make_unique<RecordingSink>(answers));
}

// A request from the host's own page in window `main`.
inline BridgeRequest page_request(std::string name, nlohmann::json arguments,
                                  const std::shared_ptr<RecordedAnswers>& answers) {
    return BridgeRequest{std::move(name), std::move(arguments), "main", "studara://localhost",
                         recording_responder(answers)};
}

inline std::optional<std::string> rejection_of(const commands::CommandResult& result) {
    // Gives the rejection message, or nullopt when the result is a value, so tests can compare it
    // directly with an expected text.
    if (const auto* error = std::get_if<commands::CommandError>(&result)) return error->message;
    return std::nullopt;
}

}  // namespace studara::bridge::testing
