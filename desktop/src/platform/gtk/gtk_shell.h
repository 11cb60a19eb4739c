/*
 * Holds what the GTK application needs between set-up and shutdown behind the Shell interface. The
 * Install methods fill the members, Run drives the application through the static callbacks, which
 * get the shell back from their self pointer, and CreateMainWindow lends the members to the window
 * by address. Because of those addresses, the order in which members are destroyed matters.
 */
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/content_lookup.h"
#include "lib/host_settings.h"
#include "lib/shell.h"
#include "platform/gtk/bridge_gtk.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/test_control.h"
#include "platform/gtk/tray_gtk.h"

namespace lumeno::gtk {

// The GTK 3 + WebKitGTK shell: a GtkApplication whose unique id is the identifier (the
// single-instance guard over D-Bus), the main window, and the content scheme. Main thread only.
class GtkShell final : public Shell {
 public:
  GtkShell(int argc, char** argv, HostSettings settings, const EmbeddedContent& content);
  ~GtkShell() override;

  Status InstallLinkOpener(std::function<void(const std::string& url)> open) override;
  Status InstallDialogs() override;
  Status InstallWindowState(WindowStateKeeper& keeper) override;
  Status InstallSingleInstance(LaunchHandler on_launch, LaunchHandler on_second_launch) override;
  Status InstallNotifications() override;
  Status InstallBridge(BridgeHandler handler) override;
  Status InstallTray(const TrayModel& tray) override;
  Status InstallMenu(const std::vector<Submenu>& menu) override;
  Status InstallMenuEvents(std::function<void(const std::string& id)> on_event) override;
  void RunInMainPage(const std::string& script) override;
  void ToggleDevTools() override;
  void EmitEvent(const std::string& name, const std::string& payload_json) override;
  void ShowMainWindow() override;
  void Quit() override;
  // Blocks until the application ends, and calls setup from within the startup signal, once the
  // application is registered.
  Status Run(std::function<Status()> setup) override;

  // The main window, or null before it exists or after it closed.
  GtkWindow* main_window() const { return window_ ? window_->window() : nullptr; }

 private:
  static void OnStartup(GApplication* app, gpointer self);
  static int OnCommandLine(GApplication* app, GApplicationCommandLine* command_line, gpointer self);
  static void OnShutdown(GApplication* app, gpointer self);
  static gboolean OnQuitSignal(gpointer self);
  void CreateMainWindow();
  bool TestCommand(const nlohmann::json& command, nlohmann::json& reply);

  // argc_ and argv_ are borrowed from the caller and must stay valid until Run has handed them to
  // GLib.
  int argc_;
  char** argv_;
  HostSettings settings_;
  // Borrowed, not copied: scheme requests read from it as long as the web context exists.
  const EmbeddedContent& content_;
  GObjectPtr<GtkApplication> app_;
  std::function<Status()> setup_;
  // The result of the set-up, kept because a signal callback cannot return it to Run.
  Status failure_;
  // Turns true only after a successful set-up; until then a command line creates no window.
  bool started_ = false;

  std::function<void(const std::string&)> open_link_;
  bool dialogs_ = false;
  bool notifications_ = false;
  bool single_instance_ = false;
  // Borrowed, and null when window state is not installed.
  WindowStateKeeper* keeper_ = nullptr;
  LaunchHandler on_launch_;
  LaunchHandler on_second_launch_;
  // Left empty when no bridge is installed, which also switches off EmitEvent.
  BridgeMessageHandler bridge_;
  std::vector<Submenu> menu_;
  // Tells an installed but empty menu from no menu at all.
  bool has_menu_ = false;
  MenuEventHandler on_menu_event_;  // the menu bar's and the tray's items call it
  std::unique_ptr<AppIndicatorTray> tray_;

  std::unique_ptr<TestControl> test_control_;
  // Set together with test_control_, into which it calls.
  std::function<void(const std::string&)> on_test_event_;
  // Declared last and so destroyed first, before the members whose addresses its options hold.
  std::unique_ptr<MainWindow> window_;
};

}  // namespace lumeno::gtk
