/*
 * Carries out one update check or one full installation with an Updater made for that call.
 * RunCheck turns the result into diagnostic lines and page events according to who asked.
 * InstallUpdate does its own check rather than take an earlier result, and puts the name of the
 * failed step in front of the error. Both stop at the first step that fails.
 */
#include "updater/update_checks.h"

#include <nlohmann/json.hpp>

namespace lumeno::updater {
namespace {

std::string AvailablePayload(const UpdateFound& found) {
  return nlohmann::json{{"currentVersion", found.current_version},
                        {"newVersion", found.new_version}}
      .dump();
}

}  // namespace

void RunCheck(CheckKind kind, const MakeUpdater& make, const CheckReport& report) {
  Status made;
  const auto updater = make(made);
  if (!updater) {
    report.diagnostic(std::string(kind == CheckKind::kStartup ? "Update check skipped: "
                                                              : "Updater init failed: ") +
                      made.message());
    return;
  }
  const CheckResult result = updater->Check();
  if (!result.status.ok()) {
    report.diagnostic("Update check failed: " + result.status.message());
    return;
  }
  if (!result.update) {
    // Only a menu check tells the page that nothing is newer; "null" is the JSON text of an empty
    // payload.
    if (kind == CheckKind::kMenu) {
      report.emit("no-update-available", "null");
    } else {
      report.diagnostic("No update available");
    }
    return;
  }
  // Menu and tray checks send the event alone.
  if (kind == CheckKind::kStartup) {
    report.diagnostic("Update available: " + result.update->current_version + " -> " +
                      result.update->new_version);
  }
  report.emit("update-available", AvailablePayload(*result.update));
}

Status InstallUpdate(const MakeUpdater& make, PackageInstaller& installer) {
  Status made;
  const auto updater = make(made);
  if (!updater) return Status::Error("Updater init failed: " + made.message());
  const CheckResult result = updater->Check();
  if (!result.status.ok()) return Status::Error("Update check failed: " + result.status.message());
  if (!result.update) return Status::Error("No update available");
  if (Status s = updater->DownloadAndInstall(*result.update, installer); !s.ok()) {
    return Status::Error("Update install failed: " + s.message());
  }
  return Status::Ok();
}

}  // namespace lumeno::updater
