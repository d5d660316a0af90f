#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace studara::platform {

// The one item that keeps the assistant's service key in the Secret Service (the
// desktop keyring). Every call is asynchronous; `done` runs on the GLib main context
// that was the thread's default when the call was made.
struct SecretFailure {
    std::string message;  // already in the "message (os error N)" form
};

// Stored bytes of the item, or nothing when no item exists.
using SecretLookup = std::variant<std::optional<std::string>, SecretFailure>;
using SecretOutcome = std::optional<SecretFailure>;

void store_secret(const std::string& secret, std::function<void(SecretOutcome)> done);
void lookup_secret(std::function<void(SecretLookup)> done);
void clear_secret(std::function<void(SecretOutcome)> done);

}  // namespace studara::platform
