// The service's own keys and the keyed hash sign-in codes are stored under.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/crypto.h"
#include "common/key_file.h"

namespace lumeno {
namespace {

namespace fs = std::filesystem;

TEST(HmacSha256, MatchesTheStandardsVectors) {
  // RFC 4231, test cases 1 and 2.
  EXPECT_EQ(HmacSha256Hex(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(ServiceKey, IsMadeOnceAndKeptReadableByTheOwnerOnly) {
  const fs::path dir = fs::temp_directory_path() / "lumeno-service-key-test";
  // A key file left by an earlier run would be read back, and the creation of a new one would go
  // untested.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "code.key").string();

  auto made = LoadOrCreateKey("", path, "test key");
  ASSERT_TRUE(made.ok()) << made.status().message();
  // The permissions must equal owner read and write exactly; any right for group or others fails.
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  auto again = LoadOrCreateKey("", path, "test key");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *made) << "the file's key on every later start";

  const std::string hex(64, 'a');
  auto given = LoadOrCreateKey(hex, path, "test key");
  ASSERT_TRUE(given.ok());
  // Each pair of hex digits makes one byte, so "aa" becomes 0xaa and 64 digits make 32 bytes.
  EXPECT_EQ((*given)[0], 0xaa) << "a key given wins over the file";

  // The cases are far too short, one digit short, and of the right length but with a letter that
  // is not hex.
  for (const std::string& bad : {std::string("abc"), std::string(63, 'a'), std::string(64, 'g')}) {
    auto refused = LoadOrCreateKey(bad, path, "test key");
    ASSERT_FALSE(refused.ok()) << bad;
    EXPECT_EQ(refused.status().message(), "The test key must be 64 hex digits");
  }
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read. A damaged file must give an error and not a fresh key, under which hashes stored earlier
  // would no longer match.
  std::ofstream(dir / "damaged.key") << "not a key\n";
  auto damaged = LoadOrCreateKey("", (dir / "damaged.key").string(), "test key");
  ASSERT_FALSE(damaged.ok());
  EXPECT_NE(damaged.status().message().find("is damaged"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lumeno
