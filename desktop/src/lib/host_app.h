#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"
#include "bridge/host_commands.h"
#include "lib/deep_links.h"
#include "lib/process_control.h"
#include "lib/shell.h"
#include "lib/startup.h"
#include "lib/status.h"
#include "lib/window_state.h"

namespace lumeno {

// The platform objects one backend provides.
struct Platform {
  std::unique_ptr<Shell> shell;
  std::unique_ptr<SystemOpener> opener;
  std::unique_ptr<LaunchAtLogon> launch_at_logon;
  std::filesystem::path data_dir;  // per-user data folder named by the identifier
  // The bridge's services.
  std::unique_ptr<bridge::SaveDialog> save_dialog;
  std::unique_ptr<bridge::BackgroundRunner> background;
  std::unique_ptr<bridge::ProgramLauncher> launcher;
  std::function<Status(std::filesystem::path& dir)> make_temp_dir;  // the private temp folder
  std::function<bridge::StoreKey()> store_key;                      // may throw std::runtime_error
  std::string spooler;  // absolute path of the print spooler
  // The origin whose pages may call the host: the embedded client's, or the development
  // server's when the host loads from it.
  std::string app_origin;
  // Runs a task on the main thread; callable from any thread and holding no object, so a
  // background task may call it while the host shuts down (the task then never runs).
  std::function<void(std::function<void()>)> post_to_main;
};

// The host's start-up: registers the facilities in their fixed order, runs the set-up
// step, then the shell's loop. Owns the facilities' state. Main thread only.
class HostApp {
 public:
  explicit HostApp(Platform platform);

  // Adds a step to the set-up (updater, tray, menu, menu events, update check).
  void AddSetupStep(std::string name, std::function<Status()> step);

  // Start-up steps 1 to 5. A failure is the fatal error to report; there is no window then.
  Status Run();

  // Names of the facilities registered so far, in order (for tests and diagnostics).
  const std::vector<std::string>& facilities() const { return facilities_; }
  const DeepLinks& deep_links() const { return deep_links_; }
  ProcessControl& process() { return process_; }
  LaunchAtLogon& launch_at_logon() { return *platform_.launch_at_logon; }
  Shell& shell() { return *platform_.shell; }
  const std::function<void(std::function<void()>)>& post_to_main() const {
    return platform_.post_to_main;
  }
  // The work of "install_update" (run off the main thread; Ok means installed) and the restart
  // that follows a successful install. Set before Run.
  void SetUpdateInstaller(std::function<Status()> install, std::function<void()> restart) {
    install_update_ = std::move(install);
    restart_ = std::move(restart);
  }
  // Sends a host event to the page (the menu, updater and autostart use it).
  void EmitEvent(const std::string& name, const std::string& payload_json);

 private:
  Status RegisterFacilities();
  Status SetUp();
  Status InstallBridge();
  void OnBridgeMessage(const std::string& window_label, const std::string& page_url,
                       const std::string& message, std::function<void(const std::string&)> reply);
  void OpenExternal(const std::string& url);

  Platform platform_;
  ProcessControl process_;
  WindowStateKeeper window_state_;
  DeepLinks deep_links_;
  std::vector<std::string> facilities_;
  StepList setup_;
  bridge::Dispatcher dispatcher_;
  std::unique_ptr<bridge::HostCommands> commands_;
  std::function<Status()> install_update_;
  std::function<void()> restart_;
};

}  // namespace lumeno
