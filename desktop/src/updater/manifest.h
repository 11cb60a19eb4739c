#pragma once

#include <string>
#include <string_view>

#include "lib/status.h"
#include "updater/version.h"

namespace lumeno::updater {

// The release server's answer, reduced to the running target's entry.
struct Manifest {
  std::string version;  // the offered version, as written
  SemVer semver;
  std::string notes;
  std::string pub_date;
  std::string url;        // where the package is downloaded (https)
  std::string signature;  // the package's minisign signature
};

// The target this host updates, the key of its entry under `platforms`.
inline constexpr const char* kLinuxTarget = "linux-x86_64";

// Reads a manifest: `version` (semantic version), optional `notes` and `pub_date` (RFC 3339),
// and `platforms[target]` with `url` and `signature`. The error names the missing or bad field.
Status ParseManifest(std::string_view text, std::string_view target, Manifest& out);

}  // namespace lumeno::updater
