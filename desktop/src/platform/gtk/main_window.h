#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "lib/window_state.h"
#include "platform/gtk/bridge_gtk.h"
#include "platform/gtk/menus_gtk.h"

namespace lumeno::gtk {

// What the main window is built with; pointers may be null when the facility is not installed.
struct MainWindowOptions {
  GtkApplication* app = nullptr;
  WebKitWebContext* context = nullptr;
  std::string start_url;
  std::string icon_png;  // the application icon, for the window and the task bar
  WindowStateKeeper* keeper = nullptr;
  std::function<void(const std::string&)>* open_link = nullptr;
  bool dialogs = false;
  bool notifications = false;
  bool test_events = false;
  std::function<void(const std::string& event_json)>* on_test_event = nullptr;
  BridgeMessageHandler* bridge = nullptr;      // the command surface, with the focus event
  const std::vector<Submenu>* menu = nullptr;  // the menu bar, above the page
  const MenuEventHandler* on_menu_event = nullptr;
};

// The one main window (label "main") with its web view. GTK owns the widgets; this
// object tracks the window's geometry for the window-state keeper. Main thread only. After the
// window is destroyed, window() returns null and every method does nothing.
class MainWindow {
 public:
  explicit MainWindow(MainWindowOptions options);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The show-main-window routine: visible, restored if minimised, focused.
  void Present();
  // Reads the current geometry into the keeper and writes the state file.
  void SaveState();
  void Destroy();
  // Runs a script in the page, without waiting for its result.
  void RunScript(const std::string& script);
  // Opens the developer tools, or closes them when open.
  void ToggleDevTools();

  GtkWindow* window() const { return window_; }
  GtkMenuShell* menu_bar() const { return menu_bar_; }
  WebKitWebView* view() const { return view_; }

 private:
  void BuildWebView(WebKitUserContentManager* manager);
  void RestoreGeometry();
  void Capture();

  static gboolean OnConfigure(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void OnDestroy(GtkWidget* widget, gpointer self);
  static gboolean OnFocusIn(GtkWidget* widget, GdkEvent* event, gpointer self);

  MainWindowOptions options_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  BridgePage bridge_page_;  // what the bridge knows of the page that posts to it
  GtkMenuShell* menu_bar_ = nullptr;
  // Size and position of the window when neither maximised nor fullscreen, and the one before
  // it: should a window manager send a maximise's size before its state, that size is undone.
  struct Normal {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool operator==(const Normal&) const = default;
  };
  WindowState state_;
  Normal normal_;
  Normal prior_;
};

}  // namespace lumeno::gtk
