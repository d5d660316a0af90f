#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace studara::platform {

// The one item that keeps the assistant's service key in the Secret Service (the
// desktop keyring). Every call is asynchronous; `done` runs once, on the GLib main
// context that was the thread's default when the call was made, within `bound`: a
// keyring that has not answered by then (a prompt that nobody can see, a service that
// hangs) is given up on with key_store_timeout_text.
struct SecretFailure {
    std::string message;  // the keyring's own message
};

inline constexpr std::chrono::seconds key_store_bound{10};
inline constexpr const char* key_store_timeout_text = "The keyring did not answer within 10 seconds";

// Stored bytes of the item, or nothing when no item exists.
using SecretLookup = std::variant<std::optional<std::string>, SecretFailure>;
using SecretOutcome = std::optional<SecretFailure>;

void store_secret(const std::string& secret, std::function<void(SecretOutcome)> done,
                  std::chrono::milliseconds bound = key_store_bound);
void lookup_secret(std::function<void(SecretLookup)> done, std::chrono::milliseconds bound = key_store_bound);
void clear_secret(std::function<void(SecretOutcome)> done, std::chrono::milliseconds bound = key_store_bound);

}  // namespace studara::platform
