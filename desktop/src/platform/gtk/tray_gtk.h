#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "lib/status.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/menus_gtk.h"
#include "tray/tray_menu.h"

struct _AppIndicator;

namespace lumeno::gtk {

// The tray icon as a StatusNotifier item (libayatana-appindicator): the desktop's tray shows
// its menu on a left or a right click. Where no StatusNotifier host runs, the library falls back
// to the desktop's system tray. Main thread only.
class AppIndicatorTray {
 public:
  AppIndicatorTray() = default;
  ~AppIndicatorTray();
  AppIndicatorTray(const AppIndicatorTray&) = delete;
  AppIndicatorTray& operator=(const AppIndicatorTray&) = delete;

  // Writes the icon into `icon_dir` and shows the item. `on_event` must outlive the tray.
  Status Create(const TrayModel& model, const std::string& icon_png,
                const std::filesystem::path& icon_dir, const MenuEventHandler* on_event);

  GtkMenuShell* menu() const { return menu_ != nullptr ? GTK_MENU_SHELL(menu_) : nullptr; }
  // The item's title (its tooltip text), icon name and icon folder, for the test hook.
  nlohmann::json Describe() const;

 private:
  _AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;  // owned by the indicator
};

}  // namespace lumeno::gtk
