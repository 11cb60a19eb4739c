#include "lib/host_app.h"

#include <cstdio>
#include <utility>

#include "lib/link_filter.h"

namespace lumeno {

HostApp::HostApp(Platform platform)
    : platform_(std::move(platform)),
      process_(*platform_.shell),
      window_state_(platform_.data_dir / ".window-state.json") {}

Status HostApp::Run() {
  if (Status s = RegisterFacilities(); !s.ok()) return s;
  // Step 2: the commands "print_pdf" and "install_update" join the bridge's
  // command table when those Parts are built.
  return platform_.shell->Run([this] { return SetUp(); });
}

Status HostApp::RegisterFacilities() {
  Shell& shell = *platform_.shell;
  StepList steps;
  steps.Add("link opener", [&] {
    return shell.InstallLinkOpener([this](const std::string& url) { OpenExternal(url); });
  });
  steps.Add("process control", [] { return Status::Ok(); });  // ProcessControl is a member
  steps.Add("dialogs", [&] { return shell.InstallDialogs(); });
  // File access and the key-value store are operations of the bridge.
  steps.Add("file system access", [] { return Status::Ok(); });
  steps.Add("window state", [&] { return shell.InstallWindowState(window_state_); });
  steps.Add("single instance", [&] {
    return shell.InstallSingleInstance(
        [this](const std::vector<std::string>& args) { deep_links_.Receive(args); },
        [&shell](const std::vector<std::string>& /*args and directory are ignored*/) {
          shell.ShowMainWindow();
        });
  });
  steps.Add("notifications", [&] { return shell.InstallNotifications(); });
  steps.Add("key-value store", [] { return Status::Ok(); });
  // The "lumeno" scheme is recorded in the system by the installed desktop entry
  // (packaging/com.lumeno.desktop.desktop); this facility holds the current link.
  steps.Add("deep links", [] { return Status::Ok(); });
  steps.Add("launch at log-on", [this] {
    return platform_.launch_at_logon ? Status::Ok() : Status::Error("no launch-at-log-on backend");
  });
  const Status status = steps.Run();
  facilities_ = steps.completed();
  return status;
}

void HostApp::AddSetupStep(std::string name, std::function<Status()> step) {
  setup_.Add(std::move(name), std::move(step));
}

// Step 3: the updater facility, the tray, the menu, the menu-event handler and the
// background update check join through AddSetupStep with Parts 1.2 and 1.3; any failure aborts
// start-up before the window exists.
Status HostApp::SetUp() { return setup_.Run(); }

void HostApp::OpenExternal(const std::string& url) {
  if (!IsExternalLinkAllowed(url)) return;
  if (const Status s = platform_.opener->Open(url); !s.ok()) {
    std::fprintf(stderr, "lumeno-desktop: cannot open %s: %s\n", url.c_str(), s.message().c_str());
  }
}

}  // namespace lumeno
