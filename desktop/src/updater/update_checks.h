#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lib/status.h"
#include "updater/updater.h"

namespace lumeno::updater {

// Who asked for a check; they differ only in what they report.
enum class CheckKind { kStartup, kMenu, kTray };

using MakeUpdater = std::function<std::unique_ptr<Updater>(Status& error)>;

// Where a check reports: diagnostic lines (standard error) and events to the page.
struct CheckReport {
  std::function<void(const std::string& line)> diagnostic;
  std::function<void(const std::string& event, const std::string& payload_json)> emit;
};

// Makes the updater, checks once and reports the outcome as `kind` does. Runs on a background
// task; `report` must be safe to call from it.
void RunCheck(CheckKind kind, const MakeUpdater& make, const CheckReport& report);

// The work of "install_update": make, check, download, verify, install. Ok means installed
// (restart next); otherwise the message is the command's rejection text.
Status InstallUpdate(const MakeUpdater& make, PackageInstaller& installer);

}  // namespace lumeno::updater
