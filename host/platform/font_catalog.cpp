/*
 * Lists the family names and font file base names that fontconfig reports from a configuration
 * loaded on each call. The deleters free every fontconfig object on each return path.
 */
#include "platform/font_catalog.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string_view>

namespace studara::platform {
namespace {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

std::string_view base_name(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

FontSources installed_font_sources() {
    FontSources sources;
    // A configuration of its own, loaded afresh: it sees fonts installed since the last
    // call and leaves the one that the toolkit uses alone.
    const std::unique_ptr<FcConfig, ConfigDeleter> config{FcInitLoadConfigAndFonts()};
    const std::unique_ptr<FcPattern, PatternDeleter> all{FcPatternCreate()};
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> wanted{FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr)};
    // A failed creation gives empty lists instead of an error.
    if (!config || !all || !wanted) return sources;
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts{FcFontList(config.get(), all.get(), wanted.get())};
    if (!fonts) return sources;
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern* font = fonts->fonts[i];
        FcChar8* value = nullptr;
        // A face may carry several family names, read by index until the lookup stops matching.
        // All of them are kept, and so are repeats across faces.
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n)
            sources.family_names.emplace_back(reinterpret_cast<const char*>(value));
        // Only the face's first file is taken; base_name turns "/usr/share/fonts/a/X.ttf" into
        // "X.ttf" and returns a path without a slash whole.
        if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
            sources.file_names.emplace_back(base_name(reinterpret_cast<const char*>(value)));
    }
    return sources;
}

}  // namespace studara::platform
