#pragma once

#include "common/gobject_ptr.hpp"

#include <jsc/jsc.h>

namespace studara::web_process {

// Why a call of the channel got nothing.
inline constexpr const char* unreadable_answer = "A resposta do aplicativo não pôde ser lida.";

// The settling functions of one call's promise, kept until the host answers.
struct PendingCall {
    common::GObjectPtr<JSCValue> resolve;
    common::GObjectPtr<JSCValue> reject;
};

PendingCall pending_call(JSCValue* resolve, JSCValue* reject);

// reject(unreadable_answer).
void refuse(const PendingCall& call);

// resolve(pieces, bare); should that throw (the pieces joined past the page's
// longest string, say), reject(unreadable_answer), so that the call always settles.
void resolve(const PendingCall& call, JSCValue* pieces, bool bare);

}  // namespace studara::web_process
