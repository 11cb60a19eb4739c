/*
 * Obtains the store key and prepares a private temporary folder. LoadStoreKey asks the secret
 * service first, unless told to use the file alone, and turns to the key file when that gives
 * std::nullopt. Both sources make a random key when they hold none and keep it as Base64 text. A
 * failure of the file becomes an exception only in LoadStoreKey. PrivateTempDir stands apart but
 * applies the same owner and mode test as the key file.
 */
#include "platform/linux/store_key.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "lib/identity.h"

namespace lumeno {
namespace {

const SecretSchema* Schema() {
  // Static because callers get its address. The nullptr name ends the attribute list, and a key is
  // found again only under the same "store" value it was saved with.
  static const SecretSchema schema = {
      "com.lumeno.desktop.StoreKey",
      SECRET_SCHEMA_NONE,
      {{"store", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// The macro's length counts the terminating NUL, which sodium writes and the resize drops: 32
// bytes would need 45, leaving 44 characters.
std::string Encode(const bridge::StoreKey& key) {
  std::string out(sodium_base64_ENCODED_LEN(key.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// Succeeds only when the text fills the key exactly; a shorter one decodes without error, so the
// length is compared too.
bool Decode(const std::string& text, bridge::StoreKey& key) {
  std::size_t length = 0;
  return sodium_base642bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length,
                           nullptr, sodium_base64_VARIANT_ORIGINAL) == 0 &&
         length == key.size();
}

}  // namespace

std::optional<bridge::StoreKey> StoreKeyFromSecretService() {
  GError* error = nullptr;
  gchar* found =
      secret_password_lookup_sync(Schema(), nullptr, &error, "store", "secure-store.json", nullptr);
  if (error != nullptr) {
    g_error_free(error);
    return std::nullopt;  // no secret service in this session
  }
  bridge::StoreKey key{};
  if (found != nullptr) {
    const bool ok = Decode(found, key);
    secret_password_free(found);
    if (ok) return key;
    return std::nullopt;
  }
  bridge::RandomKey(key);
  const std::string encoded = Encode(key);
  const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT,
                                                     "Lumeno store key", encoded.c_str(), nullptr,
                                                     &error, "store", "secure-store.json", nullptr);
  if (error != nullptr) g_error_free(error);
  // An unsaved key is not handed out, since a later run could not get it back.
  if (stored == FALSE) return std::nullopt;
  return key;
}

Status StoreKeyFromFile(const std::filesystem::path& key_file, bridge::StoreKey& key) {
  std::error_code ec;
  std::filesystem::create_directories(key_file.parent_path(), ec);
  int fd = ::open(key_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    bridge::RandomKey(key);
    const std::string encoded = Encode(key);
    // O_EXCL makes this fail if another process created the file since the first open, so its key
    // is not overwritten.
    fd = ::open(key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Status::Error("cannot create the store key file");
    const bool written =
        ::write(fd, encoded.data(), encoded.size()) == static_cast<ssize_t>(encoded.size());
    ::close(fd);
    return written ? Status::Ok() : Status::Error("cannot write the store key file");
  }
  if (fd < 0) return Status::Error("cannot open the store key file");
  struct stat info {};
  std::string text(128, '\0');
  // The opened descriptor is examined, not the path, so the file tested is the file read. Mode
  // 0600 passes, while 0640 & 077 leaves 040 and is refused.
  const bool safe = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
                    (info.st_mode & 077) == 0;
  const ssize_t n = safe ? ::read(fd, text.data(), text.size()) : -1;
  ::close(fd);
  if (!safe) return Status::Error("the store key file is not private to this user");
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (!Decode(text, key)) return Status::Error("the store key file is damaged");
  return Status::Ok();
}

bridge::StoreKey LoadStoreKey(const std::filesystem::path& key_file, bool file_only) {
  if (!file_only) {
    if (auto key = StoreKeyFromSecretService()) return *key;
  }
  bridge::StoreKey key{};
  if (const Status s = StoreKeyFromFile(key_file, key); !s.ok())
    throw std::runtime_error(s.message());
  return key;
}

Status PrivateTempDir(const std::filesystem::path& system_temp, std::filesystem::path& dir) {
  dir = system_temp / (std::string(identity::kIdentifier) + "-" + std::to_string(::getuid()));
  // An existing entry is not an error yet; lstat below decides, and it does not follow a symbolic
  // link, so a link fails S_ISDIR.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Status::Error("cannot create " + dir.string());
  }
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0) {
    return Status::Error(dir.string() + " is not a private folder of this user");
  }
  return Status::Ok();
}

}  // namespace lumeno
