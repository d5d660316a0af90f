#pragma once

#include "bridge/file_dialogs.hpp"

#include <gtk/gtk.h>

#include <string>
#include <string_view>

namespace studara::platform {

// A GTK file-filter glob that matches the extension in any letter case ("json" → "*.[jJ][sS][oO][nN]").
std::string extension_pattern(std::string_view extension);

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
