#pragma once

// Randomness and hashing for tokens and codes (OpenSSL). All functions are thread-safe.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeno {

// `n` bytes from the system's secure generator, as base64url without padding.
std::string RandomToken(std::size_t n = 32);
// A random version-4 UUID, lower case.
std::string NewUuid();
// A uniformly random string of `n` decimal digits.
std::string RandomDigits(std::size_t n);
// SHA-256 of `data`, lower-case hex.
std::string Sha256Hex(std::string_view data);
// HMAC-SHA-256 of `data` under `key`, lower-case hex.
std::string HmacSha256Hex(std::string_view key, std::string_view data);
// Comparison whose time does not depend on where the inputs differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace lumeno
