#include "platform/file_chooser_dialogs.hpp"

#include "common/contained.hpp"

#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace studara::platform {

std::string extension_pattern(std::string_view extension) {
    if (extension == "*") return "*";
    std::string pattern = "*.";
    for (const char c : extension) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(byte));
            pattern += static_cast<char>(std::toupper(byte));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

namespace {

struct PendingChoice {
    bridge::FileDialogs::Chosen done;
};

void add_filters(GtkFileChooser* chooser, const std::vector<bridge::FileFilter>& filters) {
    for (const auto& wanted : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, wanted.name.c_str());
        for (const auto& extension : wanted.extensions)
            gtk_file_filter_add_pattern(filter, extension_pattern(extension).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) {
        paths.emplace_back(static_cast<const char*>(item->data));
    }
    g_slist_free_full(names, g_free);
    return paths;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    const std::unique_ptr<PendingChoice> pending(static_cast<PendingChoice*>(data));
    common::run_contained("janela de arquivos", [&] {
        std::vector<std::string> paths;
        if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
        pending->done(std::move(paths));
    });
    gtk_native_dialog_destroy(dialog);
    g_object_unref(dialog);
}

// Without a folder of its own a chooser opens on "Recent", where a typed
// location cannot be chosen; the home folder is the expected start.
void start_at_home(GtkFileChooser* chooser) { gtk_file_chooser_set_current_folder(chooser, g_get_home_dir()); }

void show(GtkFileChooserNative* chooser, bridge::FileDialogs::Chosen done) {
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    // The dialog owns itself until it answers; on_response then frees both.
    g_signal_connect(chooser, "response", G_CALLBACK(on_response),
                     std::make_unique<PendingChoice>(PendingChoice{std::move(done)}).release());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

FileChooserDialogs::FileChooserDialogs(GtkWidget* anchor) : anchor_(anchor) {}

GtkWindow* FileChooserDialogs::parent() const {
    GtkWidget* top = gtk_widget_get_toplevel(anchor_);
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void FileChooserDialogs::choose_to_open(const bridge::OpenDialogOptions& options, Chosen done) {
    GtkFileChooserNative* chooser =
        options.directory
            ? gtk_file_chooser_native_new("Escolher pasta", parent(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                          "_Selecionar", "_Cancelar")
            : gtk_file_chooser_native_new("Abrir arquivo", parent(), GTK_FILE_CHOOSER_ACTION_OPEN, "_Abrir",
                                          "_Cancelar");
    auto* file_chooser = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_local_only(file_chooser, TRUE);
    gtk_file_chooser_set_select_multiple(file_chooser, options.multiple);
    start_at_home(file_chooser);
    if (!options.directory) add_filters(file_chooser, options.filters);
    show(chooser, std::move(done));
}

void FileChooserDialogs::choose_to_save(const bridge::SaveDialogOptions& options, Chosen done) {
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new("Salvar arquivo", parent(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Salvar", "_Cancelar");
    auto* file_chooser = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_local_only(file_chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    start_at_home(file_chooser);
    if (!options.default_path.empty()) {
        const std::unique_ptr<char, decltype(&g_free)> name(g_path_get_basename(options.default_path.c_str()), &g_free);
        if (g_path_is_absolute(options.default_path.c_str())) {
            const std::unique_ptr<char, decltype(&g_free)> folder(g_path_get_dirname(options.default_path.c_str()),
                                                                  &g_free);
            gtk_file_chooser_set_current_folder(file_chooser, folder.get());
        }
        gtk_file_chooser_set_current_name(file_chooser, name.get());
    }
    add_filters(file_chooser, options.filters);
    show(chooser, std::move(done));
}

}  // namespace studara::platform
