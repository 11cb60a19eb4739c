/*
 * Keeps uploaded files in one folder, each under its own name. Put, Get and Remove all pass the
 * name through IsStoredFileName before building a path, so a separator or a second dot cannot lead
 * outside the folder. Writes go to a temporary file beside the target and are then renamed onto
 * it.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/crypto.h"
#include "common/log.h"
#include "storage/file_store.h"

namespace lumeno::storage {
namespace fs = std::filesystem;

// The first dot divides the name: "logo_1.png" passes, "a.b.c" fails at its second dot, "a.PNG" at
// its capitals and "a." at the last test.
bool IsStoredFileName(const std::string& name) {
  const auto dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || name.size() > 120) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (i < dot && !(alnum || c == '-' || c == '_')) return false;
    if (i > dot && !((c >= 'a' && c <= 'z'))) return false;
  }
  return dot + 1 < name.size();
}

namespace {

class DiskFileStore : public FileStore {
 public:
  explicit DiskFileStore(std::string folder) : folder_(std::move(folder)) {}

  Status Put(const std::string& name, const std::string& bytes) override {
    if (!IsStoredFileName(name)) return InternalError();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The suffix brings a second dot, so IsStoredFileName refuses temporary names and Get cannot
    // serve a half-written file.
    const fs::path tmp = folder_ / (name + ".tmp-" + RandomToken(6));
    {
      std::ofstream out(tmp, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        LogError("files: cannot write " + tmp.string());
        return InternalError();
      }
    }
    fs::rename(tmp, folder_ / name, ec);
    if (ec) {
      LogError("files: cannot rename " + tmp.string() + ": " + ec.message());
      fs::remove(tmp, ec);
      return InternalError();
    }
    return Status::Ok();
  }

  StatusOr<std::optional<std::string>> Get(const std::string& name) override {
    // A malformed name reads as an absent file, not as an error.
    if (!IsStoredFileName(name)) return std::optional<std::string>();
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) return std::optional<std::string>();
    return std::optional<std::string>(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  void Remove(const std::string& name) override {
    if (!IsStoredFileName(name)) return;
    std::error_code ec;
    fs::remove(folder_ / name, ec);
  }

 private:
  fs::path folder_;
};

}  // namespace

std::unique_ptr<FileStore> MakeDiskFileStore(std::string folder) {
  return std::make_unique<DiskFileStore>(std::move(folder));
}

}  // namespace lumeno::storage
