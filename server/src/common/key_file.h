#pragma once

// The service's own 256-bit keys (the settings key, the sign-in code key): given as 64 hex digits
// by a flag or its environment variable, else kept in a file in the data folder that is made with
// a new random key, readable by the owner only, on first start. Every instance of a deployment
// must use the same keys: give them by flag, or share the file.

#include <array>
#include <string>

#include "common/status.h"

namespace lumeno {

using ServiceKey = std::array<unsigned char, 32>;

// `what` names the key in the messages ("settings key").
StatusOr<ServiceKey> LoadOrCreateKey(const std::string& hex_key, const std::string& key_path,
                                     const std::string& what);

}  // namespace lumeno
