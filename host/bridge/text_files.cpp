#include "bridge/text_files.hpp"

#include "commands/regular_file.hpp"
#include "text/system_error_text.hpp"

#include <glib.h>
#include <sys/stat.h>

#include <memory>

namespace studara::bridge {

namespace {

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

std::string not_regular_file(const std::string& path) { return "Não é um arquivo comum: " + path; }

}  // namespace

commands::CommandResult read_text_file(const std::string& path) {
    auto content = commands::read_regular_file(path);
    if (const auto* failure = std::get_if<commands::FileReadFailure>(&content)) {
        if (failure->kind == commands::FileReadFailure::Kind::system)
            return commands::CommandError{text::errno_text(failure->error_number) + ": " + path};
        return commands::CommandError{not_regular_file(path)};
    }
    std::string& text = std::get<std::string>(content);
    if (text.starts_with(utf8_byte_order_mark)) text.erase(0, utf8_byte_order_mark.size());
    return nlohmann::json(std::move(text));
}

commands::CommandResult write_text_file(const std::string& path, const std::string& text) {
    // Only a regular file is replaced: a pipe or a device at the path is left alone.
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) == 0 && !S_ISREG(attributes.st_mode))
        return commands::CommandError{not_regular_file(path)};
    GError* raw_error = nullptr;
    if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0666, &raw_error))
        return commands::CommandError{ErrorPtr(raw_error)->message};
    return nlohmann::json(nullptr);
}

}  // namespace studara::bridge
