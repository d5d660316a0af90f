#pragma once

#include "app/semantic_version.hpp"
#include "app/window_icon.hpp"
#include "assets/asset_table.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace studara::bridge {
class CommandAllowList;
}

namespace studara::app {

// How the one window is made. Settings not listed follow GTK's defaults.
struct WindowRecord {
    std::string label;
    bool created_at_start = true;
    std::string start_page;  // a path of the asset table, served from the page origin
    std::string title;
    double width = 0;
    double height = 0;
    bool centred = false;  // placed by the system
    bool resizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool visible = true;
    bool focused = true;
    bool decorations = true;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool on_all_workspaces = false;
    bool hidden_from_task_bar = false;
    bool native_file_drop = true;    // drops from outside reach the host, never the page
    bool browser_zoom_keys = false;  // the page zooms through the bridge
    bool private_browsing = false;   // local storage outlives the process
    bool page_scripts = true;
    bool developer_tools = false;
};

struct SecuritySettings {
    std::optional<std::string> content_security_policy;  // none: none is sent or injected
    bool freeze_prototypes = false;
    bool isolated_bridge = false;
    bool local_file_scheme = false;
    bool bridge_global = true;  // the bridge is the page's global __HOST__
};

struct PackageRecord {
    std::string name;
    SemanticVersion version;
    std::string author;
    std::string description;
    std::string package_name;
};

// Everything the host is given at start; built once and never changed.
struct AppContext {
    std::string product_name;
    std::string version_text;
    SemanticVersion version;
    std::string identifier;
    std::vector<WindowRecord> windows;
    SecuritySettings security;
    std::string interface_directory;      // where the asset table was packed from; never read at run time
    std::vector<std::string> icon_files;  // for installing, relative to the host folder
    PackageRecord package;
    assets::AssetTable assets;
    WindowIcon default_window_icon;
    std::vector<std::string> injected_bundles;  // scripts injected, in order, before the page's own
    std::shared_ptr<const bridge::CommandAllowList> command_allow_list;
};

AppContext build_app_context(assets::AssetTable assets);

}  // namespace studara::app
