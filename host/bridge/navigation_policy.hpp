#pragma once

#include "bridge/shell_facility.hpp"

#include <webkit2/webkit2.h>

namespace studara::bridge {

// Keeps the web view on the host's content: a link elsewhere that the user
// follows goes to the desktop's default handler; anything else is not loaded.
// Lives within the lifetime of the view.
class NavigationPolicy {
public:
    NavigationPolicy(WebKitWebView* view, LinkLauncher launch);
    ~NavigationPolicy();

    NavigationPolicy(const NavigationPolicy&) = delete;
    NavigationPolicy& operator=(const NavigationPolicy&) = delete;

private:
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static gboolean decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self);

    WebKitWebView* view_;
    LinkLauncher launch_;
    gulong handler_id_ = 0;
};

}  // namespace studara::bridge
