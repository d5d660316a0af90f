/*
 * Holds a promise's resolve and reject functions past the native call that received them, then
 * settles the promise with one of them. Each settling call runs with the context's exception
 * cleared before and after, and a resolve that throws falls back to reject.
 */
#include "web_process/page_call.hpp"

namespace studara::web_process {

namespace {

// Takes a reference of its own, so the call outlives the caller's borrowed pointer.
common::GObjectPtr<JSCValue> kept(JSCValue* value) {
    return common::GObjectPtr<JSCValue>(JSC_VALUE(g_object_ref(value)));
}

// True when the call returned rather than threw.
bool call_with(JSCValue* function, JSCValue* first, bool second) {
    JSCContext* context = jsc_value_get_context(function);
    // Without this, an exception left from earlier code would read as this call throwing.
    jsc_context_clear_exception(context);
    const common::GObjectPtr<JSCValue> returned(
        jsc_value_function_call(function, JSC_TYPE_VALUE, first, G_TYPE_BOOLEAN, second, G_TYPE_NONE));
    const bool returned_normally = jsc_context_get_exception(context) == nullptr;
    // Cleared again, so this call's exception does not reach later calls.
    jsc_context_clear_exception(context);
    return returned_normally;
}

}  // namespace

PendingCall pending_call(JSCValue* resolve, JSCValue* reject) { return PendingCall{kept(resolve), kept(reject)}; }

void refuse(const PendingCall& call) {
    const common::GObjectPtr<JSCValue> message(
        jsc_value_new_string(jsc_value_get_context(call.reject.get()), unreadable_answer));
    // Whether reject throws is not checked, since nothing remains to fall back to.
    call_with(call.reject.get(), message.get(), false);
}

void resolve(const PendingCall& call, JSCValue* pieces, bool bare) {
    if (!call_with(call.resolve.get(), pieces, bare)) refuse(call);
}

}  // namespace studara::web_process
