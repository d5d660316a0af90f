/*
 * Lets WebDriver drive the program when STUDARA_AUTOMATION is exactly "1". allow_automation turns
 * automation on for the web context; at each automation-started signal, start_session gives the
 * session the product name and version and answers each create-web-view request with the target's
 * existing main view instead of a new one. The target reaches the handlers as a raw pointer, so it
 * must outlive the web context.
 */
#include "app/automation.hpp"

#include <cstdlib>
#include <string_view>

namespace studara::app {

namespace {

WebKitWebView* hand_over_main_view(WebKitAutomationSession*, gpointer target) {
    return static_cast<const AutomationTarget*>(target)->main_view;
}

void start_session(WebKitWebContext*, WebKitAutomationSession* session, gpointer target) {
    const AppContext& context = *static_cast<const AutomationTarget*>(target)->context;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, context.product_name.c_str());
    webkit_application_info_set_version(info, static_cast<guint64>(context.version.major),
                                        static_cast<guint64>(context.version.minor),
                                        static_cast<guint64>(context.version.patch));
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_main_view), target);
}

}  // namespace

// "true", "01" or an unset variable all give false.
bool automation_requested() {
    const char* value = std::getenv("STUDARA_AUTOMATION");
    return value != nullptr && std::string_view(value) == "1";
}

void allow_automation(WebKitWebContext* web_context, const AutomationTarget& target) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(start_session),
                     const_cast<AutomationTarget*>(&target));
}

}  // namespace studara::app
