/*
 * Runs start-up in two stages: the facilities are registered first, then the shell's Run is given
 * the queued set-up steps to call. An error in either stage is returned from Run. Afterwards the
 * host mainly passes things on: page messages go to the dispatcher, events to the shell, and links
 * through a filter to the system opener.
 */
#include "lib/host_app.h"

#include <cstdio>
#include <utility>

#include "bridge/bridge_contract.h"
#include "lib/link_filter.h"

namespace lumeno {

// The later members read platform_, not the moved-from parameter, so platform_ must stay declared
// before them in the class.
HostApp::HostApp(Platform platform)
    : platform_(std::move(platform)),
      process_(*platform_.shell),
      window_state_(platform_.data_dir / ".window-state.json"),
      dispatcher_(bridge::kCommands, platform_.app_origin) {}

Status HostApp::Run() {
  // A failed facility returns before the shell's Run, so no set-up step is started.
  if (Status s = RegisterFacilities(); !s.ok()) return s;
  return platform_.shell->Run([this] { return SetUp(); });
}

Status HostApp::RegisterFacilities() {
  Shell& shell = *platform_.shell;
  // The steps may hold locals by reference because steps.Run is called before this function
  // returns. The handlers they install live longer and therefore capture this or the shell object,
  // not the list.
  StepList steps;
  steps.Add("link opener", [&] {
    return shell.InstallLinkOpener([this](const std::string& url) { OpenExternal(url); });
  });
  steps.Add("process control", [] { return Status::Ok(); });  // ProcessControl is a member
  steps.Add("dialogs", [&] { return shell.InstallDialogs(); });
  // File access and the key-value store are operations of the bridge.
  steps.Add("file system access", [this] { return InstallBridge(); });
  steps.Add("window state", [&] { return shell.InstallWindowState(window_state_); });
  steps.Add("single instance", [&] {
    return shell.InstallSingleInstance(
        [this](const std::vector<std::string>& args) { deep_links_.Receive(args); },
        [&shell](const std::vector<std::string>& /*args and directory are ignored*/) {
          shell.ShowMainWindow();
        });
  });
  steps.Add("notifications", [&] { return shell.InstallNotifications(); });
  // A step with no work still puts its name at the right place in facilities().
  steps.Add("key-value store", [] { return Status::Ok(); });
  // The "lumeno" scheme is recorded in the system by the installed desktop entry
  // (packaging/com.lumeno.desktop.desktop); this facility holds the current link.
  steps.Add("deep links", [] { return Status::Ok(); });
  steps.Add("launch at log-on", [this] {
    // launch_at_logon() dereferences this pointer, so a null backend has to stop start-up here.
    return platform_.launch_at_logon ? Status::Ok() : Status::Error("no launch-at-log-on backend");
  });
  const Status status = steps.Run();
  // Recorded before the status is returned, so the completed names can be read after a failure
  // too.
  facilities_ = steps.completed();
  return status;
}

void HostApp::AddSetupStep(std::string name, std::function<Status()> step) {
  setup_.Add(std::move(name), std::move(step));
}

// Step 3: the tray, the menu, the menu-event handler and the background update check join
// through AddSetupStep (lib/desktop_integration.h); any failure aborts start-up before the window
// exists.
Status HostApp::SetUp() { return setup_.Run(); }

Status HostApp::InstallBridge() {
  bridge::HostCommandDeps deps;
  if (Status s = platform_.make_temp_dir(deps.temp_dir); !s.ok()) return s;
  deps.store_file = platform_.data_dir / bridge::HostCommands::kStoreName;
  deps.store_key = platform_.store_key;
  deps.spooler = platform_.spooler;
  deps.save_dialog = platform_.save_dialog.get();
  deps.background = platform_.background.get();
  deps.launcher = platform_.launcher.get();
  // Both functions are copied at this point; a later SetUpdateInstaller would not reach the
  // bridge.
  deps.install_update = install_update_;
  deps.restart = restart_;
  commands_ = std::make_unique<bridge::HostCommands>(std::move(deps));
  commands_->RegisterAll(dispatcher_);
  // A command in the contract without a handler stops start-up, instead of showing up when a page
  // first calls it. The error names the first one found.
  if (const auto missing = dispatcher_.Unregistered(); !missing.empty()) {
    return Status::Error("no handler for the command " + missing.front());
  }
  return platform_.shell->InstallBridge(
      [this](const std::string& label, const std::string& page_url, const std::string& message,
             std::function<void(const std::string&)> reply) {
        OnBridgeMessage(label, page_url, message, std::move(reply));
      });
}

void HostApp::OnBridgeMessage(const std::string& window_label, const std::string& page_url,
                              const std::string& message,
                              std::function<void(const std::string&)> reply) {
  // With exceptions turned off, malformed text gives a discarded JSON value, which goes on to the
  // dispatcher like any other message.
  const auto parsed = nlohmann::json::parse(message, nullptr, false);
  dispatcher_.Dispatch(
      window_label, page_url, parsed,
      [reply = std::move(reply)](const nlohmann::json& answer) { reply(answer.dump()); });
}

void HostApp::EmitEvent(const std::string& name, const std::string& payload_json) {
  platform_.shell->EmitEvent(name, payload_json);
}

void HostApp::OpenExternal(const std::string& url) {
  // A refused address is dropped without a message, while a failed opening is written to standard
  // error; neither reaches the caller.
  if (!IsExternalLinkAllowed(url)) return;
  if (const Status s = platform_.opener->Open(url); !s.ok()) {
    std::fprintf(stderr, "lumeno-desktop: cannot open %s: %s\n", url.c_str(), s.message().c_str());
  }
}

}  // namespace lumeno
