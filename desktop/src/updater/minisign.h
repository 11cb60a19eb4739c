#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/status.h"

namespace lumeno::updater {

// A minisign public key (Ed25519): its 8-byte key id and the key.
struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Reads the key from the updater's setting: the Base64 text of a minisign public-key file (an
// untrusted comment line and the key line). The bare key line is accepted too.
std::optional<PublicKey> ParsePublicKey(std::string_view setting, std::string* error);

// Checks `message` against a minisign signature: the text of a .minisig file, or that text in
// Base64 (as release manifests carry it). Both the signature over the file (plain or BLAKE2b
// pre-hashed) and the signature over the trusted comment must verify with `key`.
Status Verify(std::string_view message, std::string_view signature, const PublicKey& key);

}  // namespace lumeno::updater
