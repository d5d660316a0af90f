/*
 * Shows GTK's native file choosers and reports the chosen paths through a Chosen callback. Each
 * dialog carries a heap PendingChoice as its signal data, and on_response takes it back, reads the
 * paths, destroys the dialog and hands the paths on. A save that returns one path goes through
 * settle_saved_path, which may add the filters' first plain extension. When that suffixed name
 * exists, its own replace question is asked, and refusing reopens the save chooser on that name.
 * The pattern and extension helpers build both the filter globs and that suffix.
 */
#include "platform/file_chooser_dialogs.hpp"

#include "common/contained.hpp"

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace studara::platform {

std::string extension_pattern(std::string_view extension) {
    // A bare "*" stays as it is so that it matches every name, even one without a dot; anything
    // else gets the "*." prefix, so "mp3" becomes "*.[mM][pP]3".
    if (extension == "*") return "*";
    std::string pattern = "*.";
    for (const char c : extension) {
        // isalpha, tolower and toupper need an unsigned char value; a negative char from a byte
        // above 127 would be undefined.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(byte));
            pattern += static_cast<char>(std::toupper(byte));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            // Glob metacharacters are bracketed so that they match only themselves: "?" becomes
            // "[?]".
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

std::string default_extension(const std::vector<bridge::FileFilter>& filters) {
    for (const auto& filter : filters) {
        for (const auto& extension : filter.extensions) {
            // Empty and wildcarded extensions are skipped and the first filter wins: filters {"*"}
            // then {"txt", "md"} give "txt".
            if (!extension.empty() && extension.find_first_of("*?[]") == std::string::npos) return extension;
        }
    }
    return {};
}

std::string with_extension(std::string_view path, std::string_view extension) {
    // With no slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    // The search starts after the first character, so a leading dot is not an extension: ".bashrc"
    // with "txt" becomes ".bashrc.txt". A path ending in "/" has an empty name and is left
    // unchanged.
    const std::size_t dot = name.find('.', 1);
    if (extension.empty() || name.empty() || dot != std::string_view::npos) return std::string(path);
    std::string suffixed(path);
    suffixed += '.';
    suffixed += extension;
    return suffixed;
}

namespace {

// Holds the callback until a dialog answers; the copied save options let a refused replace reopen
// the chooser as it was.
struct PendingChoice {
    bridge::FileDialogs::Chosen done;
    GtkWindow* parent = nullptr;                    // not owned: the program's window outlives its dialogs
    std::optional<bridge::SaveDialogOptions> save;  // set for a save dialog
};

// Declared ahead because on_replace_answer reopens the save chooser.
void show_save_chooser(GtkWindow* parent, const bridge::SaveDialogOptions& options, bridge::FileDialogs::Chosen done);

// Each FileFilter becomes one GTK filter with one pattern per extension, added in the given order.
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
    // The list and its strings belong to the caller; they are copied into std::string before
    // g_slist_free_full frees both.
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) {
        paths.emplace_back(static_cast<const char*>(item->data));
    }
    g_slist_free_full(names, g_free);
    return paths;
}

struct ReplaceQuestion {
    std::unique_ptr<PendingChoice> pending;
    std::string path;
};

// Refusing goes back to the chooser, on the suffixed name, as GTK's own question does.
void on_replace_answer(GtkDialog* dialog, gint response, gpointer data) {
    // Owning the question here frees it and its PendingChoice however the answer is handled.
    const std::unique_ptr<ReplaceQuestion> question(static_cast<ReplaceQuestion*>(data));
    gtk_widget_destroy(GTK_WIDGET(dialog));
    common::run_contained("janela de arquivos", [&] {
        PendingChoice& pending = *question->pending;
        if (response == GTK_RESPONSE_ACCEPT) {
            // The suffixed path is reported, although the chooser never showed it.
            pending.done({question->path});
            return;
        }
        // The original options with the suffixed path as default, so the reopened chooser starts
        // in its folder with that name filled in.
        bridge::SaveDialogOptions options = *pending.save;
        options.default_path = question->path;
        show_save_chooser(pending.parent, options, std::move(pending.done));
    });
}

// GTK asked about the name as typed; the name with its extension added is asked about here.
void ask_to_replace(std::unique_ptr<PendingChoice> pending, std::string path) {
    // The display helpers turn the file name into UTF-8 text for the message; each string is freed
    // with g_free.
    const std::unique_ptr<char, decltype(&g_free)> name(g_filename_display_basename(path.c_str()), &g_free);
    const std::unique_ptr<char, decltype(&g_free)> folder(g_path_get_dirname(path.c_str()), &g_free);
    const std::unique_ptr<char, decltype(&g_free)> shown_folder(g_filename_display_name(folder.get()), &g_free);
    // pending->parent may be null, and the question then has no parent window.
    GtkWidget* dialog = gtk_message_dialog_new(
        pending->parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Já existe um arquivo chamado \"%s\". Deseja substituí-lo?",
        name.get());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                             "O arquivo já existe em \"%s\". Substituí-lo apaga o conteúdo atual.",
                                             shown_folder.get());
    gtk_window_set_title(GTK_WINDOW(dialog), "Substituir arquivo");
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancelar", GTK_RESPONSE_CANCEL, "_Substituir", GTK_RESPONSE_ACCEPT,
                           nullptr);
    // Enter answers "Substituir".
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The question's ownership travels as signal data to on_replace_answer, which frees it.
    g_signal_connect(dialog, "response", G_CALLBACK(on_replace_answer),
                     std::make_unique<ReplaceQuestion>(ReplaceQuestion{std::move(pending), std::move(path)}).release());
    gtk_widget_show(dialog);
}

// A saved name without an extension gets the filter's, so the open dialog's filter shows the file.
void settle_saved_path(std::unique_ptr<PendingChoice> pending, const std::string& chosen) {
    // "/home/u/notes" with a filter of "txt" becomes "/home/u/notes.txt"; a name that already has
    // an extension is kept as chosen.
    std::string path = with_extension(chosen, default_extension(pending->save->filters));
    std::error_code ignored;
    // Only a changed name is asked about, since GTK already confirmed the typed one. An error
    // while checking counts as the file not existing.
    if (path != chosen && std::filesystem::exists(path, ignored)) {
        ask_to_replace(std::move(pending), std::move(path));
        return;
    }
    pending->done({std::move(path)});
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes back the ownership that show released into the signal data.
    std::unique_ptr<PendingChoice> pending(static_cast<PendingChoice*>(data));
    std::vector<std::string> paths;
    // Paths are read before the dialog is destroyed; a cancel or close leaves the vector empty.
    if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
    gtk_native_dialog_destroy(dialog);
    // Drops the reference that gtk_file_chooser_native_new returned.
    g_object_unref(dialog);
    common::run_contained("janela de arquivos", [&] {
        // Open dialogs carry no save options, so their paths go straight to the callback.
        if (pending->save && paths.size() == 1) settle_saved_path(std::move(pending), paths.front());
        else pending->done(std::move(paths));
    });
}

// Without a folder of its own a chooser opens on "Recent", where a typed
// location cannot be chosen; the home folder is the expected start.
void start_at_home(GtkFileChooser* chooser) { gtk_file_chooser_set_current_folder(chooser, g_get_home_dir()); }

void show(GtkFileChooserNative* chooser, PendingChoice pending) {
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    // The dialog owns itself until it answers; on_response then frees both.
    g_signal_connect(chooser, "response", G_CALLBACK(on_response),
                     std::make_unique<PendingChoice>(std::move(pending)).release());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void show_save_chooser(GtkWindow* parent, const bridge::SaveDialogOptions& options, bridge::FileDialogs::Chosen done) {
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new("Salvar arquivo", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Salvar", "_Cancelar");
    auto* file_chooser = GTK_FILE_CHOOSER(chooser);
    // Local-only chooser entries have file paths, which chosen_paths reads.
    gtk_file_chooser_set_local_only(file_chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    // Home is set first so that an absolute default path's folder replaces it.
    start_at_home(file_chooser);
    if (!options.default_path.empty()) {
        const std::unique_ptr<char, decltype(&g_free)> name(g_path_get_basename(options.default_path.c_str()), &g_free);
        // A relative default keeps only its base name: with "exports/out.csv" the chooser opens at
        // home with "out.csv".
        if (g_path_is_absolute(options.default_path.c_str())) {
            const std::unique_ptr<char, decltype(&g_free)> folder(g_path_get_dirname(options.default_path.c_str()),
                                                                  &g_free);
            gtk_file_chooser_set_current_folder(file_chooser, folder.get());
        }
        gtk_file_chooser_set_current_name(file_chooser, name.get());
    }
    add_filters(file_chooser, options.filters);
    // The options are copied so that a refused replace can show the chooser again.
    show(chooser, PendingChoice{std::move(done), parent, options});
}

}  // namespace

FileChooserDialogs::FileChooserDialogs(GtkWidget* anchor) : anchor_(anchor) {}

GtkWindow* FileChooserDialogs::parent() const {
    // A widget outside any window is its own toplevel; the check then gives null, and the dialogs
    // open without a parent.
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
    // Folder choosers get no file filters.
    if (!options.directory) add_filters(file_chooser, options.filters);
    show(chooser, PendingChoice{std::move(done), parent(), std::nullopt});
}

void FileChooserDialogs::choose_to_save(const bridge::SaveDialogOptions& options, Chosen done) {
    show_save_chooser(parent(), options, std::move(done));
}

}  // namespace studara::platform
