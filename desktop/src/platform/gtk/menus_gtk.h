#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/app_menu.h"
#include "lib/status.h"

namespace lumeno::gtk {

using MenuEventHandler = std::function<void(const std::string& id)>;

// "CmdOrCtrl+Shift+I" -> "<Primary><Shift>i"; empty when the text does not name a key.
std::string GtkAccelerator(const std::string& accelerator);

// Checks that every entry can be built (accelerators name keys, items have ids).
Status CheckMenu(const std::vector<Submenu>& menu);
Status CheckMenuEntries(const std::vector<MenuEntry>& entries);

// Builds the menu bar: each item's activation calls `*on_event` with its id; accelerators go to
// `accel_group`; the standard Edit entries run the editing command in `*view` (the page's
// focused field), whose own key handling keeps the usual shortcuts. The pointers must outlive
// the widgets.
GtkWidget* BuildMenuBar(const std::vector<Submenu>& menu, GtkAccelGroup* accel_group,
                        const MenuEventHandler* on_event, WebKitWebView* const* view);

// Builds a popup menu (the tray's) of plain entries.
GtkWidget* BuildMenu(const std::vector<MenuEntry>& entries, const MenuEventHandler* on_event);

// The item at `path` (submenu title, entry text) under a menu shell, or null.
GtkMenuItem* FindMenuItem(GtkMenuShell* shell, const std::vector<std::string>& path);

// What a built menu shows, for the test hook: entries as [text, accelerator] or "-" for a
// separator; a menu bar as [[title, entries], ...].
nlohmann::json DescribeEntries(GtkMenuShell* menu);
nlohmann::json DescribeMenuBar(GtkMenuShell* bar);

}  // namespace lumeno::gtk
