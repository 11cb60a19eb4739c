#pragma once

#include <memory>

#include "lib/host_app.h"
#include "updater/updater.h"

namespace lumeno {

// What the update checks and "install_update" use.
struct UpdateServices {
  updater::UpdaterSettings settings;
  std::shared_ptr<updater::HttpClient> http;
  std::shared_ptr<updater::PackageInstaller> installer;
};

// Adds the menus, the tray and the updater to the host's set-up, in their order (tray, menu,
// menu events, start-up update check), and gives "install_update" its work. The handlers run on
// the main thread; update checks and the launch-at-log-on toggle run as background tasks.
void AddDesktopIntegration(HostApp& app, UpdateServices services);

}  // namespace lumeno
