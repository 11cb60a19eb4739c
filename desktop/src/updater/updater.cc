/*
 * Builds an updater from checked settings, asks the endpoint for a manifest and passes a package
 * to an installer once its signature holds. Make is the way in, since the constructor is private,
 * so the other methods can rely on a parsed key and version. The UpdateFound that Check returns
 * carries the url and signature that DownloadAndInstall uses; nothing else passes between the two
 * calls.
 */
#include "updater/updater.h"

#include <utility>

namespace lumeno::updater {

Updater::Updater(UpdaterSettings settings, PublicKey key, SemVer current,
                 std::shared_ptr<HttpClient> http)
    : settings_(std::move(settings)),
      key_(key),
      current_(std::move(current)),
      http_(std::move(http)) {}

std::unique_ptr<Updater> Updater::Make(const UpdaterSettings& settings,
                                       std::shared_ptr<HttpClient> http, Status& error) {
  if (settings.endpoint.empty()) {
    error = Status::Error("no update endpoint is configured in this build");
    return nullptr;
  }
  if (!settings.endpoint.starts_with("https://")) {
    error = Status::Error("the update endpoint must use https: " + settings.endpoint);
    return nullptr;
  }
  std::string why;
  const auto key = ParsePublicKey(settings.public_key, &why);
  if (!key) {
    error = Status::Error(why);
    return nullptr;
  }
  const auto current = ParseSemVer(settings.current_version);
  if (!current) {
    error =
        Status::Error("the running version is not a semantic version: " + settings.current_version);
    return nullptr;
  }
  error = Status::Ok();
  return std::unique_ptr<Updater>(new Updater(settings, *key, *current, std::move(http)));
}

CheckResult Updater::Check() const {
  std::string body;
  if (Status s = http_->Get(settings_.endpoint, "application/json", kManifestLimit, body);
      !s.ok()) {
    return {s, std::nullopt};
  }
  Manifest manifest;
  if (Status s = ParseManifest(body, settings_.target, manifest); !s.ok()) {
    return {s, std::nullopt};
  }
  // An equal or older offer counts as no update, so a running 0.1.10 is not moved back to 0.1.9.
  if (Compare(manifest.semver, current_) <= 0) return {Status::Ok(), std::nullopt};
  // Braced initialisers run left to right, so manifest.version is copied before the manifest that
  // holds it is moved away.
  UpdateFound found{settings_.current_version, manifest.version, std::move(manifest)};
  return {Status::Ok(), std::move(found)};
}

Status Updater::DownloadAndInstall(const UpdateFound& update, PackageInstaller& installer) const {
  std::string package;
  if (Status s =
          http_->Get(update.manifest.url, "application/octet-stream", kPackageLimit, package);
      !s.ok()) {
    return s;
  }
  // Captures update by reference, so it must not be kept after this call returns.
  const auto verify = [&](const std::string& bytes) {
    return Verify(bytes, update.manifest.signature, key_);
  };
  if (Status s = verify(package); !s.ok()) return s;
  return installer.Install(package, verify);
}

}  // namespace lumeno::updater
