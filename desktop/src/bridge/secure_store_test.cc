/*
 * Runs SecureStore against real files in a temporary folder. Values are set and saved by one
 * store, then read back by a second that shares just the path and the key with it. Other tests
 * start from a hand-written file, plain or malformed, or call Seal and Unseal directly without
 * touching the disk.
 */
#include "bridge/secure_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_folder.h"

namespace lumeno::bridge {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened yields an empty string, in which no secret would be found, so the
  // tests assert that Save succeeded before they search this text.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SecureStoreTest : public ::testing::Test {
 protected:
  SecureStoreTest() { RandomKey(key_); }

  lumeno::testing::TempFolder folder_{"lumeno-store"};
  // Built from folder_, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path file_ = folder_.path() / "secure-store.json";
  StoreKey key_{};
};

TEST_F(SecureStoreTest, ValuesRoundTripAndAreNeverOnDiskInPlainText) {
  const std::string secret = R"({"accessToken":"eyJ-very-secret","refreshToken":"r-123"})";
  {
    SecureStore store(file_, key_);
    ASSERT_TRUE(store.Load().ok());
    EXPECT_FALSE(store.Get("auth-storage").has_value());
    store.Set("auth-storage", secret);
    // An empty value must come back as an empty string, distinct from the nullopt of an absent
    // name.
    store.Set("empty", "");
    ASSERT_TRUE(store.Save().ok());
  }
  const std::string disk = ReadAll(file_);
  EXPECT_EQ(disk.find("very-secret"), std::string::npos) << disk;
  EXPECT_EQ(disk.find("r-123"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);

  SecureStore again(file_, key_);
  ASSERT_TRUE(again.Load().ok());
  EXPECT_EQ(again.Get("auth-storage"), secret);
  EXPECT_EQ(again.Get("empty"), "");
  EXPECT_TRUE(again.Delete("auth-storage"));
  EXPECT_FALSE(again.Delete("auth-storage"));
}

TEST_F(SecureStoreTest, AnOlderUnprotectedFileIsReadAndSealedAtTheNextSave) {
  // The temporary stream closes at the end of this statement, so the text is on disk before Load.
  // The number 3 must come back as the text "3".
  std::ofstream(file_) << R"({"auth-storage":"{\"token\":\"plain-old\"}","count":3})";
  SecureStore store(file_, key_);
  ASSERT_TRUE(store.Load().ok());
  EXPECT_EQ(store.Get("auth-storage"), R"({"token":"plain-old"})");
  EXPECT_EQ(store.Get("count"), "3");
  ASSERT_TRUE(store.Save().ok());
  EXPECT_EQ(ReadAll(file_).find("plain-old"), std::string::npos);
  SecureStore reread(file_, key_);
  ASSERT_TRUE(reread.Load().ok());
  EXPECT_EQ(reread.Get("auth-storage"), R"({"token":"plain-old"})");
}

TEST_F(SecureStoreTest, AnotherKeyOrAMovedValueUnsealsNothing) {
  const std::string sealed = SecureStore::Seal(key_, "a", "value");
  EXPECT_EQ(SecureStore::Unseal(key_, "a", sealed), "value");
  EXPECT_FALSE(SecureStore::Unseal(key_, "b", sealed).has_value()) << "bound to its name";
  StoreKey other{};
  RandomKey(other);
  EXPECT_FALSE(SecureStore::Unseal(other, "a", sealed).has_value());
  std::string tampered = sealed;
  // Swaps one character for one that is sure to differ: an 'A' becomes 'B', anything else becomes
  // 'A'.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(SecureStore::Unseal(key_, "a", tampered).has_value());
  EXPECT_NE(SecureStore::Seal(key_, "a", "value"), sealed) << "a fresh nonce each time";
}

TEST_F(SecureStoreTest, ADamagedFileIsAnErrorNotACrash) {
  std::ofstream(file_) << "{ not json";
  SecureStore store(file_, key_);
  EXPECT_FALSE(store.Load().ok());
}

}  // namespace
}  // namespace lumeno::bridge
