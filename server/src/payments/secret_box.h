#pragma once

// Seals short secrets (the companies' gateway keys) for storage with AES-256-GCM under the
// service's settings key, so a copy of the database alone does not give them away. Sealed text is
// "v1:" and the hex of nonce, ciphertext and tag. Thread-safe.

#include <array>
#include <optional>
#include <string>

#include "common/key_file.h"
#include "common/status.h"

namespace lumeno::payments {

class SecretBox {
 public:
  using Key = ServiceKey;
  explicit SecretBox(const Key& key) : key_(key) {}

  // The key from `hex_key` (64 hex digits) when given, else from the file `key_path`, which is
  // made with a new random key (readable by the owner only) when it does not exist yet
  // (`LoadOrCreateKey`).
  static StatusOr<SecretBox> Open(const std::string& hex_key, const std::string& key_path);

  std::string Seal(const std::string& plain) const;
  // Nothing when the text was not sealed with this key or was altered.
  std::optional<std::string> Unseal(const std::string& sealed) const;

 private:
  Key key_;
};

}  // namespace lumeno::payments
