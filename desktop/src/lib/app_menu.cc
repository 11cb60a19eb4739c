/*
 * Holds the menu bar as data and turns the id of a chosen entry into one call on the MenuActions
 * passed in. The id strings are the link between the two: an id without a branch in
 * HandleMenuEvent falls through there with no effect.
 */
#include "lib/app_menu.h"

#include <nlohmann/json.hpp>

namespace lumeno {

const std::vector<Submenu>& ApplicationMenu() {
  using Kind = MenuEntry::Kind;
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Submenu> menu = {
      {"File",
       {{Kind::kItem, "Export Data", "export_data", ""},
        {Kind::kItem, "Print", "print", "CmdOrCtrl+P"},
        {Kind::kSeparator, "", "", ""},
        {Kind::kItem, "Quit Lumeno", "quit", "CmdOrCtrl+Q"}}},
      {"Edit",
       {{Kind::kCut, "Cut", "", ""},
        {Kind::kCopy, "Copy", "", ""},
        {Kind::kPaste, "Paste", "", ""},
        {Kind::kSelectAll, "Select All", "", ""}}},
      {"View",
       {{Kind::kItem, "Reload", "reload", "CmdOrCtrl+R"},
        {Kind::kItem, "Toggle DevTools", "devtools", "CmdOrCtrl+Shift+I"}}},
      {"Help",
       {{Kind::kItem, "Check for Updates", "check_updates", ""},
        {Kind::kItem, "Toggle Launch at Startup", "toggle_autostart", ""},
        {Kind::kItem, "About Lumeno", "about", ""}}},
  };
  return menu;
}

std::string AboutPayload(const std::string& version) {
  // The list of pairs becomes a JSON object, whose keys dump() writes in alphabetical order:
  // description, name, version. An empty version stays in as "".
  return nlohmann::json{{"name", "Lumeno"},
                        {"version", version},
                        {"description", "Billing, invoicing & accounting for Ghanaian businesses"}}
      .dump();
}

void HandleMenuEvent(const std::string& id, const MenuActions& a) {
  if (id == "quit") {
    a.exit(0);
  } else if (id == "print") {
    // The payload is JSON text, so an event without data carries null; an empty string would not
    // parse.
    a.emit("menu-print", "null");
  } else if (id == "export_data") {
    a.emit("menu-export-data", "null");
  } else if (id == "about") {
    a.emit("show-about", AboutPayload(a.version));
  } else if (id == "reload") {
    a.run_in_main_page("window.location.reload()");
  } else if (id == "devtools") {
    a.toggle_devtools();
  } else if (id == "check_updates") {
    a.start_menu_update_check();
  } else if (id == "toggle_autostart") {
    a.start_autostart_toggle();
  }
}

}  // namespace lumeno
