#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace studara::platform {

class KeyringCallLine;

struct SecretFailure {
    std::string message;  // the keyring's own message
};

inline constexpr std::chrono::seconds key_store_bound{10};
inline constexpr const char* key_store_timeout_text = "The keyring did not answer within 10 seconds";
inline constexpr const char* key_store_pending_change_text =
    "The keyring did not answer within 10 seconds; the change may still take effect";

// Stored bytes of the item, or nothing when no item exists.
using SecretLookup = std::variant<std::optional<std::string>, SecretFailure>;
using SecretOutcome = std::optional<SecretFailure>;

// The one item that keeps the assistant's service key in the Secret Service (the
// desktop keyring). Every call is asynchronous; `done` runs once, on the GLib main
// context that was the thread's default when the call was made, within `bound`: a
// keyring that has not answered by then (a prompt that nobody can see, a service that
// hangs) is given up on with key_store_timeout_text.
//
// A request already sent cannot be taken back from the keyring, which may carry it out
// when it wakes: a store or a delete given up on after it was sent says so with
// key_store_pending_change_text. Calls therefore go to the keyring one at a time, in the
// order they are made, each once libsecret is done with the one before or the one before
// has been given up on (libsecret may hold a dismissed prompt for ever); the keyring takes
// them in the order they arrive, so a later read sees every earlier change it has carried
// out. A call whose bound passes while it waits for its turn is never sent.
class SecretStore {
public:
    SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;
    ~SecretStore();

    void store(const std::string& secret, std::function<void(SecretOutcome)> done,
               std::chrono::milliseconds bound = key_store_bound);
    void lookup(std::function<void(SecretLookup)> done, std::chrono::milliseconds bound = key_store_bound);
    void clear(std::function<void(SecretOutcome)> done, std::chrono::milliseconds bound = key_store_bound);

private:
    // Shared with the calls in flight, which outlive the store when it goes first.
    std::shared_ptr<KeyringCallLine> line_;
};

}  // namespace studara::platform
