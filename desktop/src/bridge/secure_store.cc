/*
 * Keeps named values in memory and stores them in a JSON file in which each value is encrypted on
 * its own. Load fills the map from the file; Get, Set and Delete work on the map alone; Save seals
 * every entry again and replaces the file. Names stay readable in the file, but each value is
 * bound to its name and to the key.
 */
#include "bridge/secure_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

namespace lumeno::bridge {
namespace {

using nlohmann::json;
constexpr std::string_view kSealedPrefix = "sealed:v1:";
constexpr const char* kFormatKey = "lumeno-secure-store";

void InitSodium() {
  // sodium_init returns 1 when the library is already running, so only a negative result is a
  // failure and repeated calls do no harm.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string ToBase64(const std::vector<unsigned char>& bytes) {
  // The macro's length includes the closing NUL that sodium_bin2base64 writes, so the buffer needs
  // that extra byte until it is cut off below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  std::vector<unsigned char> out(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

void RandomKey(StoreKey& key) {
  InitSodium();
  randombytes_buf(key.data(), key.size());
}

// The result is the prefix followed by base64 of nonce, ciphertext and tag. A value of 5 bytes
// gives 24 + 5 + 16 = 45 bytes, thus 60 base64 characters after the prefix.
std::string SecureStore::Seal(const StoreKey& key, std::string_view name, std::string_view value) {
  InitSodium();
  constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  std::vector<unsigned char> out(kNonce + value.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  // A fresh nonce for each call, because one must not be used twice with the same key; at 24 bytes
  // it can be drawn at random. Sealing the same value twice therefore gives different texts.
  randombytes_buf(out.data(), kNonce);
  unsigned long long sealed_size = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + kNonce, &sealed_size, Bytes(value),
                                             value.size(), Bytes(name), name.size(), nullptr,
                                             out.data(), key.data());
  out.resize(kNonce + sealed_size);
  return std::string(kSealedPrefix) + ToBase64(out);
}

std::optional<std::string> SecureStore::Unseal(const StoreKey& key, std::string_view name,
                                               std::string_view sealed) {
  InitSodium();
  constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  if (!sealed.starts_with(kSealedPrefix)) return std::nullopt;
  const auto bytes = FromBase64(sealed.substr(kSealedPrefix.size()));
  // Keeps the subtraction below from wrapping around. Exactly 40 bytes is valid and stands for an
  // empty value.
  if (!bytes || bytes->size() < kNonce + crypto_aead_xchacha20poly1305_ietf_ABYTES) {
    return std::nullopt;
  }
  std::string value(bytes->size() - kNonce - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long size = 0;
  // Fails on a wrong key, a wrong name or any changed byte; the caller gets nullopt and can't tell
  // these apart.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(value.data()), &size, nullptr, bytes->data() + kNonce,
          bytes->size() - kNonce, Bytes(name), name.size(), bytes->data(), key.data()) != 0) {
    return std::nullopt;
  }
  value.resize(size);
  return value;
}

SecureStore::SecureStore(std::filesystem::path file, const StoreKey& key)
    : file_(std::move(file)), key_(key) {
  InitSodium();
}

Status SecureStore::Load() {
  // Cleared first, so after a failed load the store is empty and doesn't mix old values with new
  // ones.
  values_.clear();
  std::ifstream in(file_, std::ios::binary);
  // A file that can't be opened counts as an empty store, which covers the first start.
  if (!in) return Status::Ok();
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Parsing without exceptions yields a discarded value on bad input, which isn't an object and so
  // ends in the same error; an empty file takes this path too.
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) return Status::Error("the store file is damaged");
  const bool sealed_format = doc.contains(kFormatKey);
  const json& entries = sealed_format ? doc.value("entries", json::object()) : doc;
  if (!entries.is_object()) return Status::Error("the store file is damaged");
  for (const auto& [name, value] : entries.items()) {
    if (value.is_string() && value.get_ref<const std::string&>().starts_with(kSealedPrefix)) {
      // An entry that doesn't unseal is left out and the rest still load.
      if (auto plain = Unseal(key_, name, value.get_ref<const std::string&>())) {
        values_.emplace(name, std::move(*plain));
      }
    } else if (!sealed_format) {
      // An older, unprotected file: read it; the next save seals it.
      values_.emplace(name, value.is_string() ? value.get<std::string>() : value.dump());
    }
  }
  return Status::Ok();
}

std::optional<std::string> SecureStore::Get(std::string_view name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void SecureStore::Set(std::string_view name, std::string value) {
  values_.insert_or_assign(std::string(name), std::move(value));
}

bool SecureStore::Delete(std::string_view name) {
  const auto it = values_.find(name);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

Status SecureStore::Save() const {
  json entries = json::object();
  for (const auto& [name, value] : values_) entries[name] = Seal(key_, name, value);
  const std::string text = json{{kFormatKey, 1}, {"entries", entries}}.dump(2) + "\n";
  std::error_code ec;
  // The error isn't checked here: if the folder is missing, the open below fails and reports it.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // The temporary file lies in the same folder, so the rename stays within one file system and
  // replaces the old store in a single step. Until then a failure leaves the old file as it was.
  auto temp = file_;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Status::Error("cannot write " + temp.string());
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Flushed before the rename, so that after a crash the store's name doesn't refer to content
  // that never reached the disk.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) return Status::Error("cannot write " + temp.string());
  std::filesystem::rename(temp, file_, ec);
  if (ec) return Status::Error("cannot replace " + file_.string());
  return Status::Ok();
}

}  // namespace lumeno::bridge
