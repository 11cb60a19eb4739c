#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lib/status.h"

namespace lumeno::bridge {

using StoreKey = std::array<unsigned char, 32>;

// The client's key-value store file ("secure-store.json"). Every value is
// sealed at rest with libsodium's XChaCha20-Poly1305 under a per-user key, with the entry's name as
// associated data (a value cannot be moved to another name). A file from an older version whose
// values are plain is still read; its values are sealed at the next save. Names are not secret.
// Never writes or logs a value in plain text. Main thread only.
class SecureStore {
 public:
  SecureStore(std::filesystem::path file, const StoreKey& key);

  // Reads the file; a missing file is an empty store. Entries that cannot be unsealed (another
  // key, damaged) are dropped. A file that is not a JSON object is an error.
  Status Load();
  std::optional<std::string> Get(std::string_view name) const;
  void Set(std::string_view name, std::string value);
  bool Delete(std::string_view name);
  // Writes the whole store (temporary file, then rename), readable by the user alone.
  Status Save() const;

  // Exposed for tests: the sealed text of a value and back.
  static std::string Seal(const StoreKey& key, std::string_view name, std::string_view value);
  static std::optional<std::string> Unseal(const StoreKey& key, std::string_view name,
                                           std::string_view sealed);

 private:
  std::filesystem::path file_;
  StoreKey key_;
  std::map<std::string, std::string, std::less<>> values_;
};

// Fills `key` with random bytes.
void RandomKey(StoreKey& key);

}  // namespace lumeno::bridge
