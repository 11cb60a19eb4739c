/*
 * Obtains a 32-byte key from one of three sources, tried in order: the hex text given, the key
 * file, or new random bytes that are then saved. Hex text that is given but malformed, or a file
 * with bad content, ends the call with an error instead of moving on to the next source. Hex and
 * KeyFromHex mirror each other, so what one start writes the next can read.
 */
#include "common/key_file.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace lumeno {
namespace {

std::string Hex(const unsigned char* data, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xf];
  }
  return out;
}

std::optional<ServiceKey> KeyFromHex(const std::string& hex) {
  // Two digits make a byte, so 64 fill the 32 bytes and keep hex[2 * i + 1] in range. "0a" gives 0
  // * 16 + 10 = 10.
  if (hex.size() != 64) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  ServiceKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int hi = digit(hex[2 * i]);
    const int lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return key;
}

}  // namespace

StatusOr<ServiceKey> LoadOrCreateKey(const std::string& hex_key, const std::string& key_path,
                                     const std::string& what) {
  if (!hex_key.empty()) {
    auto key = KeyFromHex(hex_key);
    if (!key) return Status(ErrorCode::kValidation, "The " + what + " must be 64 hex digits");
    return *key;
  }
  std::ifstream in(key_path);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    std::string hex = text.str();
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
    auto key = KeyFromHex(hex);
    if (!key)
      return Status(ErrorCode::kInternal, "The " + what + " file " + key_path + " is damaged");
    return *key;
  }
  ServiceKey key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
    return Status(ErrorCode::kInternal, "No random bytes for the " + what);
  }
  // O_EXCL makes the open fail when the file exists, so neither a key another process has just
  // created nor a file that could not be opened for reading above is overwritten.
  const int fd = ::open(key_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (fd < 0)
    return Status(ErrorCode::kInternal, "Cannot create the " + what + " file " + key_path);
  const std::string hex = Hex(key.data(), key.size()) + "\n";
  const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size());
  ::close(fd);
  if (!written) {
    return Status(ErrorCode::kInternal, "Cannot write the " + what + " file " + key_path);
  }
  return key;
}

}  // namespace lumeno
