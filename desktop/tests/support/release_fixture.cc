/*
 * Makes minisign key pairs and signatures for tests by running the minisign command through the
 * shell, then returns the files it wrote as Base64. Sign needs the key.sec that the constructor
 * left in the same folder. A failed command does not throw: the constructor sets error_ and Sign
 * returns an empty string.
 */
#include "release_fixture.h"

#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace lumeno::testing {
namespace {

// A single-quoted shell word cannot hold a quote, so each one closes the word, adds an escaped
// quote and opens a new word.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ToBase64(const std::string& bytes) {
  // The macro counts the terminating zero as well: 3 bytes need 4 characters plus the zero, so 5,
  // cut back to 4 below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

SigningKey::SigningKey(const std::filesystem::path& dir) : dir_(dir) {
  std::filesystem::create_directories(dir_);
  // -W leaves the secret key without a password, so no prompt can stall the test.
  const std::string command = "minisign -G -f -W -p " + Quote((dir_ / "key.pub").string()) +
                              " -s " + Quote((dir_ / "key.sec").string()) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {  // NOLINT(concurrency-mt-unsafe): test set-up
    error_ = "minisign could not make a key pair (is Debian's minisign installed?)";
    return;
  }
  public_key_ = ToBase64(ReadFile(dir_ / "key.pub"));
}

std::string SigningKey::Sign(const std::filesystem::path& file, bool legacy,
                             const std::string& trusted_comment) const {
  const auto sig = dir_ / (file.filename().string() + ".minisig");
  const std::string command = "minisign -S " + std::string(legacy ? "-l " : "") + "-s " +
                              Quote((dir_ / "key.sec").string()) + " -t " + Quote(trusted_comment) +
                              " -x " + Quote(sig.string()) + " -m " + Quote(file.string()) +
                              " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};  // NOLINT(concurrency-mt-unsafe)
  return ToBase64(ReadFile(sig));
}

}  // namespace lumeno::testing
