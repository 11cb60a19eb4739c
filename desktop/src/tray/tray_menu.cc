/*
 * Supplies the tray's fixed content and runs the action for a chosen entry, matched by the id
 * given in the model.
 */
#include "tray/tray_menu.h"

namespace lumeno {

const TrayModel& Tray() {
  using Kind = MenuEntry::Kind;
  static const TrayModel tray = {"/logos/icon/icon-primary.png",  // the application icon
                                 "Lumeno",
                                 {{Kind::kItem, "Show Lumeno", "show", ""},
                                  {Kind::kItem, "Check for Updates", "check_update", ""},
                                  {Kind::kItem, "Quit", "quit", ""}}};
  return tray;
}

// The ids must stay equal to those in Tray(); one that matches no branch does nothing.
void HandleTrayMenuEvent(const std::string& id, const MenuActions& a) {
  if (id == "show") {
    a.show_main_window();
  } else if (id == "check_update") {
    a.start_tray_update_check();
  } else if (id == "quit") {
    a.exit(0);
  }
}

}  // namespace lumeno
