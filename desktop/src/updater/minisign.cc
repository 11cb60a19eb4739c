/*
 * Reads minisign public keys and checks signatures against them, using libsodium. Each entry point
 * first undoes an optional outer Base64 layer, cuts the text into lines and decodes the Base64
 * fields, whose first bytes name the algorithm and the key id. Verify then goes through layout,
 * algorithm, key id, the signature over the package and last the signature over the trusted
 * comment. It returns Ok only when all of these have passed.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumeno::updater {
namespace {

// 42 bytes in all, so the key starts at offset 10; the signature blob below is 74 bytes with the
// same 10-byte head.
constexpr std::size_t kKeyLength = 2 + 8 + 32;        // algorithm, key id, key
constexpr std::size_t kSignatureLength = 2 + 8 + 64;  // algorithm, key id, signature
constexpr std::string_view kTrusted = "trusted comment: ";

// Decoded data is never longer than its Base64 text, so a buffer of the text's size is enough.
// Spaces, tabs and line ends are skipped; another stray character fails the whole text.
std::optional<std::string> Base64(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The views point into `text`, which must outlive them. Blank lines are dropped and a trailing CR
// is cut: "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view setting, std::string* error) {
  const auto fail = [&](const char* why) -> std::optional<PublicKey> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (sodium_init() < 0) return fail("the cryptography library cannot start");
  std::string_view key_line = setting;
  // A bare key line is valid Base64 as well, so only the comment marker in the decoded bytes tells
  // a whole file from a key.
  const auto file = Base64(setting);
  // Declared outside the block because key_line may point into it after the block ends.
  std::string file_text;
  if (file && file->find("untrusted comment:") != std::string::npos) {
    file_text = *file;
    const auto lines = Lines(file_text);
    if (lines.size() != 2 || !lines[0].starts_with("untrusted comment:")) {
      return fail("the public key is not a minisign public-key file");
    }
    key_line = lines[1];
  }
  const auto raw = Base64(key_line);
  if (!raw || raw->size() != kKeyLength) return fail("the public key is not a minisign key");
  if (raw->compare(0, 2, "Ed") != 0) return fail("the public key is not an Ed25519 key");
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, key.key_id.size());
  std::memcpy(key.key.data(), raw->data() + 10, key.key.size());
  return key;
}

Status Verify(std::string_view message, std::string_view signature, const PublicKey& key) {
  if (sodium_init() < 0) return Status::Error("the cryptography library cannot start");
  // Keeps the decoded text alive for `signature` and the lines cut from it.
  std::string decoded;
  if (!signature.starts_with("untrusted comment:")) {
    const auto text = Base64(signature);
    if (!text) return Status::Error("the signature is not a minisign signature");
    decoded = *text;
    signature = decoded;
  }
  const auto lines = Lines(signature);
  // Comment, signature, trusted comment, global signature: the indexes below rely on exactly these
  // four lines.
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") ||
      !lines[2].starts_with(kTrusted)) {
    return Status::Error("the signature is not a minisign signature");
  }
  const auto sig = Base64(lines[1]);
  const auto global = Base64(lines[3]);
  if (!sig || sig->size() != kSignatureLength || !global || global->size() != crypto_sign_BYTES) {
    return Status::Error("the signature is not a minisign signature");
  }
  const std::string algorithm = sig->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") {
    return Status::Error("the signature uses an unknown algorithm");
  }
  if (!std::equal(key.key_id.begin(), key.key_id.end(), Bytes(*sig) + 2)) {
    return Status::Error("the package was signed with another key");
  }
  const unsigned char* ed_signature = Bytes(*sig) + 10;
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  std::string_view signed_bytes = message;
  if (algorithm == "ED") {  // pre-hashed: the signature covers BLAKE2b-512 of the file
    crypto_generichash(digest.data(), digest.size(), Bytes(message), message.size(), nullptr, 0);
    signed_bytes = std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size());
  }
  if (crypto_sign_verify_detached(ed_signature, Bytes(signed_bytes), signed_bytes.size(),
                                  key.key.data()) != 0) {
    return Status::Error("the signature does not match the package");
  }
  // The trusted comment is bound to the signature: signature bytes followed by the comment.
  const auto comment = lines[2].substr(kTrusted.size());
  // Only the 64 signature bytes go in, without the algorithm and key id in front of them.
  std::string global_message(reinterpret_cast<const char*>(ed_signature), crypto_sign_BYTES);
  global_message.append(comment);
  if (crypto_sign_verify_detached(Bytes(*global), Bytes(global_message), global_message.size(),
                                  key.key.data()) != 0) {
    return Status::Error("the trusted comment of the signature does not verify");
  }
  return Status::Ok();
}

}  // namespace lumeno::updater
