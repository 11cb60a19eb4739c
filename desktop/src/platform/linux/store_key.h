#pragma once

#include <filesystem>
#include <optional>

#include "bridge/secure_store.h"
#include "lib/status.h"

namespace lumeno {

// The key that seals the store's values: from the desktop's secret service (libsecret) when one
// runs, otherwise from `key_file`, created readable by the user alone. A key file that anyone
// else could read or that is not a regular file of this user is refused.
std::optional<bridge::StoreKey> StoreKeyFromSecretService();
Status StoreKeyFromFile(const std::filesystem::path& key_file, bridge::StoreKey& key);

// Secret service first unless `file_only`; then the key file. Throws std::runtime_error when no
// key can be had (the store call then fails; nothing is written unprotected).
bridge::StoreKey LoadStoreKey(const std::filesystem::path& key_file, bool file_only);

// The host's private temporary folder: "<system temp>/com.lumeno.desktop-<uid>", a folder of
// this user with mode 0700 (created if missing). Predictable names in a shared /tmp cannot be
// pre-planted by other users this way.
Status PrivateTempDir(const std::filesystem::path& system_temp, std::filesystem::path& dir);

}  // namespace lumeno
