#pragma once

#include <string>
#include <vector>

#include "lib/app_menu.h"

namespace lumeno {

// The tray icon: its image (a path among the embedded files), tooltip and menu.
struct TrayModel {
  std::string icon;
  std::string tooltip;
  std::vector<MenuEntry> entries;
};

const TrayModel& Tray();

// The tray menu handler: every menu event of the application, by entry id.
void HandleTrayMenuEvent(const std::string& id, const MenuActions& actions);

// The tray menu opens on the icon's clicks (left and right): a StatusNotifier item without an
// activation of its own, so the desktop shows the menu whichever button is used.

}  // namespace lumeno
