#pragma once

#include "bridge/file_dialogs.hpp"

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

namespace studara::platform {

// A GTK file-filter glob that matches the extension in any letter case ("json" → "*.[jJ][sS][oO][nN]").
std::string extension_pattern(std::string_view extension);

// The extension that a saved name without one gets: the first plain extension of the filters, or
// none ("" when every filter takes any file).
std::string default_extension(const std::vector<bridge::FileFilter>& filters);

// `path` with "." and `extension` added when its file name has no extension (no dot after its first
// character), so that the open dialog's filter finds the file again; otherwise `path` unchanged.
std::string with_extension(std::string_view path, std::string_view extension);

// GTK's native file choosers, modal to the window that shows `anchor`.
class FileChooserDialogs final : public bridge::FileDialogs {
public:
    explicit FileChooserDialogs(GtkWidget* anchor);

    void choose_to_open(const bridge::OpenDialogOptions& options, Chosen done) override;
    void choose_to_save(const bridge::SaveDialogOptions& options, Chosen done) override;

private:
    GtkWindow* parent() const;

    GtkWidget* anchor_;
};

}  // namespace studara::platform
