#pragma once

#include <filesystem>
#include <string>

namespace lumeno::testing {

// A throw-away minisign key pair made with Debian's minisign in `dir`, and signatures of files
// with it, in the forms the release manifest carries (Base64 of the files).
class SigningKey {
 public:
  // Empty error() when the pair was made.
  explicit SigningKey(const std::filesystem::path& dir);

  const std::string& error() const { return error_; }
  // Base64 of the public-key file: the updater's key setting.
  const std::string& public_key_setting() const { return public_key_; }
  // The .minisig text of `file`, Base64-encoded; `legacy` signs the file itself, not its hash.
  std::string Sign(const std::filesystem::path& file, bool legacy = false,
                   const std::string& trusted_comment = "lumeno test release") const;

 private:
  std::filesystem::path dir_;
  std::string public_key_;
  std::string error_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ToBase64(const std::string& bytes);

}  // namespace lumeno::testing
