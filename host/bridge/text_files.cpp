#include "bridge/text_files.hpp"

#include <glib.h>

#include <memory>

namespace studara::bridge {

namespace {

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

CommandResult read_text_file(const std::string& path)
{
    gchar* raw = nullptr;
    gsize length = 0;
    GError* raw_error = nullptr;
    if (!g_file_get_contents(path.c_str(), &raw, &length, &raw_error))
        return CommandError{ErrorPtr(raw_error)->message};

    const std::unique_ptr<gchar, decltype(&g_free)> contents(raw, &g_free);
    std::string_view text(contents.get(), length);
    if (text.starts_with(utf8_byte_order_mark))
        text.remove_prefix(utf8_byte_order_mark.size());
    return nlohmann::json(std::string(text));
}

CommandResult write_text_file(const std::string& path, const std::string& text)
{
    GError* raw_error = nullptr;
    if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0666, &raw_error))
        return CommandError{ErrorPtr(raw_error)->message};
    return nlohmann::json(nullptr);
}

}  // namespace studara::bridge
