#pragma once

#include "commands/command_result.hpp"

#include <memory>

namespace studara::bridge {

// Where an answer goes: the caller's promise, or a test's record of it.
class ReplySink {
public:
    virtual ~ReplySink() = default;
    virtual void settle(commands::CommandResult result) = 0;
};

// Settles one caller's promise exactly once. Copies share the same promise:
// the first answer wins, later ones are ignored, and a promise whose last
// responder goes away unanswered is rejected rather than left hanging.
class Responder {
public:
    explicit Responder(std::unique_ptr<ReplySink> sink);

    void answer(commands::CommandResult result) const;
    void resolve(nlohmann::json value) const;
    void reject(std::string message) const;

private:
    class Promise;
    std::shared_ptr<Promise> promise_;
};

}  // namespace studara::bridge
