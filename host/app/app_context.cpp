/*
 * Builds the single AppContext the host starts from, out of fixed product values and the asset
 * table it is given. The version text is parsed first; if it is not a semantic version,
 * std::logic_error is thrown and no context is made. One window record, the package record, the
 * icon list, the injected page bundles and a shared allow list of page grants are filled here, and
 * the asset table is moved in.
 */
#include "app/app_context.hpp"

#include "bridge/bridge_assembly.hpp"
#include "bridge/command_allow_list.hpp"

#include <stdexcept>

namespace studara::app {

namespace {

constexpr const char* product_name = "Studara";
constexpr const char* version_text = "0.1.0";

// Label "main", start page index.html and 800 × 600; every other field keeps WindowRecord's
// defaults.
WindowRecord main_window_record() {
    WindowRecord window;
    window.label = "main";
    window.start_page = "index.html";
    window.title = product_name;
    window.width = 800.0;
    window.height = 600.0;
    return window;
}

}  // namespace

AppContext build_app_context(assets::AssetTable assets) {
    const auto version = parse_semantic_version(version_text);
    if (!version) throw std::logic_error("the program's version is not a semantic version");

    // Designated initialisers must follow AppContext's member order; security stays default, so no
    // content security policy is set and the bridge is the global __HOST__.
    return AppContext{
        .product_name = product_name,
        .version_text = version_text,
        .version = *version,
        .identifier = "com.studara.desktop",
        .windows = {main_window_record()},
        .security = {},
        .interface_directory = "../src",
        .icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico"},
        .package = {.name = product_name,
                    .version = *version,
                    .author = "Equipe Studara",
                    .description = "Simulados de múltipla escolha para estudar no computador",
                    .package_name = "app"},
        .assets = std::move(assets),
        .default_window_icon = default_window_icon(),
        .injected_bundles = bridge::page_bundles(),
        .command_allow_list = std::make_shared<const bridge::CommandAllowList>(bridge::CommandAllowList::page_grants()),
    };
}

}  // namespace studara::app
