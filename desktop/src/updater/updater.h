#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/status.h"
#include "updater/manifest.h"
#include "updater/minisign.h"

namespace lumeno::updater {

// HTTPS requests for the updater. Implementations refuse every scheme but https, follow
// redirects only to https, and treat an answer outside 2xx as an error. Thread-safe.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET `url` with the header "Accept: <accept>"; at most `limit` bytes are accepted.
  virtual Status Get(const std::string& url, const std::string& accept, std::size_t limit,
                     std::string& body) = 0;
};

// Puts a verified package in place of the installed program. `verify` checks bytes as they were
// written, before they replace anything. Thread-safe.
class PackageInstaller {
 public:
  virtual ~PackageInstaller() = default;
  virtual Status Install(const std::string& package,
                         const std::function<Status(const std::string& written)>& verify) = 0;
};

// The build's updater settings.
struct UpdaterSettings {
  std::string endpoint;    // https address of the manifest
  std::string public_key;  // Base64 of the minisign public-key file
  std::string current_version;
  std::string target = kLinuxTarget;
};

// An update the release server offers.
struct UpdateFound {
  std::string current_version;
  std::string new_version;
  Manifest manifest;
};

// One check's outcome: an update, none (`update` empty), or an error.
struct CheckResult {
  Status status;
  std::optional<UpdateFound> update;
};

// Checks, downloads and verifies. Holds no state between calls: every check asks again.
class Updater {
 public:
  // Fails when the endpoint is missing or not https, or the public key does not parse.
  static std::unique_ptr<Updater> Make(const UpdaterSettings& settings,
                                       std::shared_ptr<HttpClient> http, Status& error);

  CheckResult Check() const;
  // Downloads the offered package, verifies it with the configured key and installs it.
  Status DownloadAndInstall(const UpdateFound& update, PackageInstaller& installer) const;

  static constexpr std::size_t kManifestLimit = 1U << 20;
  static constexpr std::size_t kPackageLimit = 512U << 20;

 private:
  Updater(UpdaterSettings settings, PublicKey key, SemVer current,
          std::shared_ptr<HttpClient> http);

  UpdaterSettings settings_;
  PublicKey key_;
  SemVer current_;
  std::shared_ptr<HttpClient> http_;
};

}  // namespace lumeno::updater
