#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/app_menu.h"
#include "lib/status.h"
#include "tray/tray_menu.h"

namespace lumeno {

class WindowStateKeeper;

// The seam between the platform-free host and one desktop web-view backend (GTK 3 + WebKitGTK in
// src/platform/gtk; a WebView2 backend would implement the same). Main thread only.
class Shell {
 public:
  using LaunchHandler = std::function<void(const std::vector<std::string>& args)>;
  // A bridge message (JSON text) from the page at `page_url` in the window `window_label`, and
  // the function that answers it once (JSON text), now or later, on the main thread.
  using BridgeHandler = std::function<void(const std::string& window_label,
                                           const std::string& page_url, const std::string& message,
                                           std::function<void(const std::string& reply)> reply)>;

  virtual ~Shell() = default;

  // The start-up facilities. Each configures the shell; none opens a window.
  // `open` receives the address of every external-link request from the page script.
  virtual Status InstallLinkOpener(std::function<void(const std::string& url)> open) = 0;
  virtual Status InstallDialogs() = 0;
  virtual Status InstallWindowState(WindowStateKeeper& keeper) = 0;
  // After this, a second launch hands its arguments to the running instance's `on_second_launch`
  // and ends; `on_launch` sees the arguments of every launch (the first one too).
  virtual Status InstallSingleInstance(LaunchHandler on_launch, LaunchHandler on_second_launch) = 0;
  virtual Status InstallNotifications() = 0;
  // The command surface: every bridge message of a page goes to `handler`.
  virtual Status InstallBridge(BridgeHandler handler) = 0;

  // The native menus, built in the set-up step: the tray first, then the menu bar. A menu or tray
  // that cannot be built fails start-up.
  virtual Status InstallTray(const TrayModel& tray) = 0;
  virtual Status InstallMenu(const std::vector<Submenu>& menu) = 0;
  // Every menu event, of the menu bar and the tray alike, goes to `on_event` by entry id.
  virtual Status InstallMenuEvents(std::function<void(const std::string& id)> on_event) = 0;
  // Runs a script in the "main" window's page; nothing when there is no such window.
  virtual void RunInMainPage(const std::string& script) = 0;
  // Opens the "main" window's developer tools, or closes them when open.
  virtual void ToggleDevTools() = 0;

  // Sends an event to the page's listeners (none are kept for late listeners).
  virtual void EmitEvent(const std::string& name, const std::string& payload_json) = 0;

  // The show-main-window routine: make the "main" window visible, restore it if minimised, give
  // it focus; nothing when it does not exist.
  virtual void ShowMainWindow() = 0;
  // Ends the event loop; the clean-up (window state saved) runs before Run returns.
  virtual void Quit() = 0;

  // Runs the application: `setup` runs once the application object exists and before the main
  // window is created. A failed set-up or shell ends Run with that error and no window.
  virtual Status Run(std::function<Status()> setup) = 0;
};

// Opens an address in the system's default handler (browser, mail, telephone).
class SystemOpener {
 public:
  virtual ~SystemOpener() = default;
  virtual Status Open(const std::string& url) = 0;
};

// Launch at log-on (a start-up facility); the application menu toggles it.
class LaunchAtLogon {
 public:
  virtual ~LaunchAtLogon() = default;
  virtual bool IsEnabled() const = 0;
  // The state, or the reason it cannot be read.
  virtual Status Read(bool& enabled) const {
    enabled = IsEnabled();
    return Status::Ok();
  }
  virtual Status Enable() = 0;
  virtual Status Disable() = 0;
};

}  // namespace lumeno
