// The baseline of the start-up rows of bench/run: a bare WebKitGTK window that shows
// one small page from a custom scheme and nothing else. At the first frame after the
// page's load event it prints, in milliseconds since its process started,
//   load <ms> frame <ms>
// and ends; with --stay it keeps running (for the memory and idle rows).
//   studara-bare-window [--stay]
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view page = R"(<!doctype html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Janela</title></head>
<body><h1>Janela simples</h1><p>Uma página pequena.</p>
<script>
addEventListener('load', () => requestAnimationFrame(() => setTimeout(() => {
  const loaded = performance.timeOrigin + performance.getEntriesByType('navigation')[0].loadEventEnd;
  webkit.messageHandlers.bench.postMessage(`${loaded} ${performance.timeOrigin + performance.now()}`);
}, 0)));
</script></body></html>)";

// The process's start, in milliseconds since the epoch, as the kernel tells it.
double process_start_epoch_ms() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    const double started_after_boot = std::stod(field) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    return now - (uptime - started_after_boot) * 1000;
}

struct Run {
    double started;
    bool stay;
};

void serve(WebKitURISchemeRequest* request, gpointer) {
    GInputStream* stream = g_memory_input_stream_new_from_data(page.data(), static_cast<gssize>(page.size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page.size()), "text/html");
    g_object_unref(stream);
}

void on_frame(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    const auto& run = *static_cast<const Run*>(data);
    const std::unique_ptr<char, decltype(&g_free)> text(
        jsc_value_to_string(webkit_javascript_result_get_js_value(result)), &g_free);
    double loaded = 0;
    double frame = 0;
    std::istringstream(text.get()) >> loaded >> frame;
    std::printf("load %.0f frame %.0f\n", loaded - run.started, frame - run.started);
    std::fflush(stdout);
    if (!run.stay) gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
    Run run{process_start_epoch_ms(), argc > 1 && std::string_view(argv[1]) == "--stay"};
    gtk_init(&argc, &argv);

    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_frame), &run);
    webkit_user_content_manager_register_script_message_handler(content, "bench");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    g_object_unref(content);
    g_object_unref(context);
    return 0;
}
