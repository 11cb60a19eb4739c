#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumeno {

// One entry of a native menu. Standard entries act on the page's focused text through the
// system and carry no id.
struct MenuEntry {
  enum class Kind { kItem, kSeparator, kCut, kCopy, kPaste, kSelectAll };
  Kind kind = Kind::kItem;
  std::string text;
  std::string id;
  std::string accelerator;  // "CmdOrCtrl+P" form; empty for none (standard entries: the system's)
};

struct Submenu {
  std::string title;
  std::vector<MenuEntry> entries;
};

// The main window's menu bar: File, Edit, View, Help.
const std::vector<Submenu>& ApplicationMenu();

// What the menu and tray handlers may do. Every member is called on the main thread.
struct MenuActions {
  std::function<void(int code)> exit;
  std::function<void(const std::string& event, const std::string& payload_json)> emit;
  std::function<void(const std::string& script)> run_in_main_page;  // nothing without "main"
  std::function<void()> toggle_devtools;                            // of the "main" window
  std::function<void()> show_main_window;
  std::function<void()> start_menu_update_check;  // each starts a background task
  std::function<void()> start_tray_update_check;
  std::function<void()> start_autostart_toggle;
  std::string version;  // the configured version; may be empty
};

// The application-wide menu-event handler: every menu event (menu bar and tray) by entry id.
void HandleMenuEvent(const std::string& id, const MenuActions& actions);

// The payload of "show-about".
std::string AboutPayload(const std::string& version);

}  // namespace lumeno
