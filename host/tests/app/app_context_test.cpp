/*
 * Checks that build_app_context fills an AppContext with fixed identity, package, window and
 * security settings, keeps the asset table it is handed, and draws the default window icon. Each
 * test builds a fresh context. Most of them go through built(), which passes an empty table, so
 * those values cannot depend on which assets exist. The last test hands in a one-entry table to
 * see that the same table comes back out through the context.
 */
#include "app/app_context.hpp"

#include <gtest/gtest.h>

namespace {

using studara::app::AppContext;
using studara::app::build_app_context;

// An empty table is enough here, because identity, windows and security come out the same whatever
// assets the context is given.
AppContext built() { return build_app_context(studara::assets::AssetTable({})); }

TEST(AppContext, CarriesTheProgramsIdentity) {
    const AppContext context = built();
    EXPECT_EQ(context.product_name, "Studara");
    EXPECT_EQ(context.version_text, "0.1.0");
    // The parsed version must match the text "0.1.0" field for field, with empty pre-release and
    // build parts.
    EXPECT_EQ(context.version, (studara::app::SemanticVersion{0, 1, 0, "", ""}));
    EXPECT_EQ(context.identifier, "com.studara.desktop");
    EXPECT_EQ(context.interface_directory, "../src");
    EXPECT_EQ(context.package.name, "Studara");
    // The package holds the same parsed version as the context, so the two cannot disagree.
    EXPECT_EQ(context.package.version, context.version);
    EXPECT_EQ(context.package.package_name, "app");
    EXPECT_FALSE(context.package.author.empty());
    EXPECT_FALSE(context.package.description.empty());
    EXPECT_EQ(context.icon_files,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                        "icons/icon.icns", "icons/icon.ico"}));
}

TEST(AppContext, HasExactlyTheOneWindowMain) {
    const AppContext context = built();
    ASSERT_EQ(context.windows.size(), 1u);
    const auto& main = context.windows.front();
    EXPECT_EQ(main.label, "main");
    EXPECT_TRUE(main.created_at_start);
    EXPECT_EQ(main.start_page, "index.html");
    EXPECT_EQ(main.title, "Studara");
    EXPECT_EQ(main.width, 800.0);
    EXPECT_EQ(main.height, 600.0);
    EXPECT_FALSE(main.centred);
    EXPECT_TRUE(main.resizable && main.closable && main.decorations && main.visible && main.focused);
    EXPECT_FALSE(main.fullscreen || main.maximized || main.always_on_top || main.always_on_bottom ||
                 main.on_all_workspaces || main.hidden_from_task_bar);
    EXPECT_TRUE(main.native_file_drop);
    EXPECT_FALSE(main.browser_zoom_keys);
    EXPECT_FALSE(main.private_browsing);
    EXPECT_TRUE(main.page_scripts);
}

TEST(AppContext, SendsNoContentPolicyAndExposesTheBridge) {
    const AppContext context = built();
    // No content security policy is set at all (nullopt, not an empty policy), and of the four
    // flags only bridge_global is on.
    EXPECT_EQ(context.security.content_security_policy, std::nullopt);
    EXPECT_FALSE(context.security.freeze_prototypes);
    EXPECT_FALSE(context.security.isolated_bridge);
    EXPECT_FALSE(context.security.local_file_scheme);
    EXPECT_TRUE(context.security.bridge_global);
}

TEST(AppContext, KeepsTheTableItIsGiven) {
    const std::uint8_t empty_stream[] = {0x06};  // Brotli of no bytes
    const AppContext context = build_app_context(studara::assets::AssetTable({{"/index.html", empty_stream}}));
    // A stream that decodes to no bytes gives an empty string rather than nullopt, so the entry
    // counts as present.
    EXPECT_EQ(context.assets.lookup("/index.html"), "");
    // 32 by 32 pixels at four bytes each is 4096 bytes.
    EXPECT_EQ(context.default_window_icon.rgba.size(), 32u * 32u * 4u);
}

}  // namespace
