/*
 * Reads and writes whole text files for the page, with errors turned into text that names the
 * path. A read goes through `read_regular_file` with a size cap and drops a leading UTF-8
 * byte-order mark. A write first follows symbolic links by hand to the file they finally name,
 * which need not exist yet. It refuses an existing target that is not a regular file, then hands
 * the resolved path to `replace_file_contents`, so the link stays in place and the file it points
 * at is replaced.
 */
#include "bridge/text_files.hpp"

#include "bridge/atomic_file.hpp"
#include "commands/regular_file.hpp"
#include "text/system_error_text.hpp"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <variant>

namespace studara::bridge {

namespace {

// As many links as the system follows in one path.
constexpr int max_link_hops = 40;

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

std::string not_regular_file(const std::string& path) { return "Não é um arquivo comum: " + path; }

// The file that `path` names once its symbolic links are followed, each relative link
// read from its own folder; the file itself need not exist. An error number otherwise.
std::variant<std::string, int> link_target(std::string path) {
    // After `max_link_hops` links without reaching a non-link, the loop gives up with `ELOOP`.
    for (int hops = 0; hops < max_link_hops; ++hops) {
        struct stat attributes {};
        // A path that cannot be examined, such as a missing file, or that is not a link, is the
        // answer itself.
        if (::lstat(path.c_str(), &attributes) != 0 || !S_ISLNK(attributes.st_mode)) return path;
        GError* raw_error = nullptr;
        const std::unique_ptr<char, decltype(&g_free)> link(g_file_read_link(path.c_str(), &raw_error), &g_free);
        if (!link) {
            // Only a missing file keeps its own error number; any other read failure becomes
            // `EIO`.
            const int error = raw_error->code == G_FILE_ERROR_NOENT ? ENOENT : EIO;
            g_error_free(raw_error);
            return error;
        }
        if (g_path_is_absolute(link.get())) {
            path = link.get();
        } else {
            const std::unique_ptr<char, decltype(&g_free)> folder(g_path_get_dirname(path.c_str()), &g_free);
            // A relative target is joined to the link's folder without normalising. For example,
            // link `/a/b/l` pointing to `../c` gives `/a/b/../c`.
            path = std::string(folder.get()) + "/" + link.get();
        }
    }
    return ELOOP;
}

}  // namespace

commands::CommandResult read_text_file(const std::string& path) {
    auto content = commands::read_regular_file(path, max_text_file_bytes);
    if (const auto* failure = std::get_if<commands::FileReadFailure>(&content)) {
        switch (failure->kind) {
        case commands::FileReadFailure::Kind::system:
            return commands::CommandError{text::errno_text(failure->error_number) + ": " + path};
        case commands::FileReadFailure::Kind::too_big:
            // The limit prints in MiB: 64 << 20 shifted back by 20 gives 64.
            return commands::CommandError{"O arquivo passa do limite de " + std::to_string(max_text_file_bytes >> 20) +
                                          " MiB: " + path};
        // Breaks out to the not-a-regular-file message below the switch.
        case commands::FileReadFailure::Kind::not_regular: break;
        }
        return commands::CommandError{not_regular_file(path)};
    }
    std::string& text = std::get<std::string>(content);
    if (text.starts_with(utf8_byte_order_mark)) text.erase(0, utf8_byte_order_mark.size());
    return nlohmann::json(std::move(text));
}

commands::CommandResult write_text_file(const std::string& path, const std::string& text) {
    auto target = link_target(path);
    if (auto* failure = std::get_if<int>(&target))
        return commands::CommandError{text::errno_text(*failure) + ": " + path};
    const std::string& file = std::get<std::string>(target);
    // Only a regular file is replaced: a pipe or a device at the path is left alone.
    struct stat attributes {};
    // A target that does not exist yet is not refused: the write creates it.
    const bool exists = ::stat(file.c_str(), &attributes) == 0;
    if (exists && !S_ISREG(attributes.st_mode)) return commands::CommandError{not_regular_file(path)};
    if (const int error = replace_file_contents(file, text))
        return commands::CommandError{text::errno_text(error) + ": " + path};
    // A successful write answers with JSON null.
    return nlohmann::json(nullptr);
}

}  // namespace studara::bridge
