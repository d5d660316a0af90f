/*
 * Injects a one-line script, limited to the top frame of pages under the page origin and run at
 * document start, that sets data-painting to "software" on the root element.
 */
#include "app/software_painting.hpp"

#include "assets/local_origin.hpp"

#include <string>

namespace studara::app {

void mark_software_painting(WebKitUserContentManager* content) {
    // The pattern covers every path of the page origin and nothing else.
    const std::string host_pages_pattern = std::string(assets::page_origin) + "/*";
    const char* const host_pages[] = {host_pages_pattern.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new("document.documentElement.dataset.painting = 'software';",
                                                      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, host_pages, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

}  // namespace studara::app
