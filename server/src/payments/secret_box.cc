/*
 * Encrypts strings into printable text and back with one key held for the object's life. Seal
 * writes a prefix and then the hex of nonce, ciphertext and tag; Unseal takes the same layout
 * apart by the two sizes below and gives the text back only once the tag has matched. Changing the
 * layout or the sizes makes text already stored unreadable, so a new layout needs a new prefix.
 */
#include "payments/secret_box.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "common/key_file.h"

namespace lumeno::payments {
namespace {

// 12 bytes is OpenSSL's default nonce length for GCM, which is why neither direction sets a
// length.
constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;

// High half first, so the byte 0x2f becomes "2f".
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

// Takes both letter cases, though Hex writes lower case. An odd length or any other character
// gives nothing.
std::optional<std::string> Unhex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]);
    const int lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

StatusOr<SecretBox> SecretBox::Open(const std::string& hex_key, const std::string& key_path) {
  auto key = LoadOrCreateKey(hex_key, key_path, "settings key");
  if (!key.ok()) return key.status();
  return SecretBox(*key);
}

// Each call draws a new nonce, since GCM must not use one twice under a key; sealing the same text
// twice therefore gives different results. Five bytes of text become 3 + 24 + 10 + 32 = 69
// characters.
std::string SecretBox::Seal(const std::string& plain) const {
  std::array<unsigned char, kNonce> nonce{};
  RAND_bytes(nonce.data(), static_cast<int>(nonce.size()));
  std::string out(plain.size(), '\0');
  std::array<unsigned char, kTag> tag{};
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0;
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce.data());
  // GCM adds no padding, so the ciphertext is as long as the text and `out` needs no spare room.
  EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx.get(), nullptr, &n);
  // The tag exists only after the final step.
  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag.data());
  return "v1:" + Hex(nonce.data(), nonce.size()) +
         Hex(reinterpret_cast<const unsigned char*>(out.data()), out.size()) +
         Hex(tag.data(), tag.size());
}

std::optional<std::string> SecretBox::Unseal(const std::string& sealed) const {
  if (sealed.rfind("v1:", 0) != 0) return std::nullopt;
  auto bytes = Unhex(sealed.substr(3));
  // Keeps the subtraction below from wrapping round. Exactly 28 bytes is valid: an empty text.
  if (!bytes || bytes->size() < kNonce + kTag) return std::nullopt;
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes->data());
  const std::size_t length = bytes->size() - kNonce - kTag;
  std::string plain(length, '\0');
  std::array<unsigned char, kTag> tag{};
  std::copy(raw + kNonce + length, raw + bytes->size(), tag.begin());
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0;
  // The nonce comes first in the bytes, so `raw` serves as the nonce pointer.
  EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), raw);
  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n, raw + kNonce,
                    static_cast<int>(length));
  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data());
  // The tag is compared here, so it must be set before this call, and `plain` must not be used
  // until it succeeds.
  if (EVP_DecryptFinal_ex(ctx.get(), nullptr, &n) != 1) return std::nullopt;
  return plain;
}

}  // namespace lumeno::payments
