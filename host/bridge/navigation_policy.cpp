/*
 * Hooks the web view's decide-policy signal and runs navigation and new-window decisions through
 * judge_navigation. Whatever should not load is ignored, and a followed outside link goes to the
 * launcher. Other decision types return FALSE, leaving them to WebKit's default handling.
 */
#include "bridge/navigation_policy.hpp"

#include "bridge/navigation_rule.hpp"
#include "common/contained.hpp"

#include <string>
#include <utility>

namespace studara::bridge {

NavigationPolicy::NavigationPolicy(WebKitWebView* view, LinkLauncher launch) : view_(view), launch_(std::move(launch)) {
    // this is the signal's user data, so the policy must stay at this address while connected; the
    // destructor disconnects it.
    handler_id_ = g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
}

NavigationPolicy::~NavigationPolicy() {
    // Disconnects only while the handler is still connected, so a handler already removed is not
    // disconnected again.
    if (g_signal_handler_is_connected(view_, handler_id_)) g_signal_handler_disconnect(view_, handler_id_);
}

gboolean NavigationPolicy::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
    gboolean decided = FALSE;
    // Refused when it cannot be judged.
    if (!common::run_contained("navegação", [&] { decided = decide(decision, type, self); })) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return decided;
}

gboolean NavigationPolicy::decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self) {
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // Response decisions and any other type return FALSE for WebKit to handle.
    if (!new_window && type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;

    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A request with no address is judged as an empty string.
    const std::string target = address != nullptr ? address : "";
    // A new-window request counts as followed only with a user gesture, so one made without a
    // gesture is refused rather than launched.
    const bool followed_link =
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
        (new_window && webkit_navigation_action_is_user_gesture(action));

    switch (judge_navigation(target, followed_link)) {
    case NavigationVerdict::load:
        // The page opens no windows of its own.
        if (!new_window) return FALSE;
        break;
    // The launcher gets the address as WebKit gave it; the view itself loads nothing.
    case NavigationVerdict::open_on_desktop: static_cast<const NavigationPolicy*>(self)->launch_(target); break;
    case NavigationVerdict::refuse: break;
    }
    // Returning TRUE after ignore tells WebKit the decision is made. A load verdict reaches this
    // only for new-window requests.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace studara::bridge
