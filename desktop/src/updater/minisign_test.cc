// Signatures made by Debian's minisign with a key pair made for the test, checked by the
// updater's verifier.
#include "updater/minisign.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/release_fixture.h"

namespace lumeno::updater {
namespace {

namespace fs = std::filesystem;

// The key pairs and the package file are made once for the suite and shared through static
// pointers, which TearDownTestSuite frees.
class MinisignTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ =
        new fs::path(fs::temp_directory_path() / ("lumeno-minisign-" + std::to_string(getpid())));
    key_ = new lumeno::testing::SigningKey(*dir_ / "a");
    other_ = new lumeno::testing::SigningKey(*dir_ / "b");
    lumeno::testing::WriteFile(*dir_ / "package", "the new program\n");
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete key_;
    delete other_;
    delete dir_;
  }
  // A key that could not be made skips the tests instead of failing them.
  void SetUp() override {
    if (!key_->error().empty()) GTEST_SKIP() << key_->error();
  }

  static PublicKey Key(const lumeno::testing::SigningKey& k) {
    std::string error;
    const auto key = ParsePublicKey(k.public_key_setting(), &error);
    // ASSERT_TRUE needs a void function, so the failure is only recorded here and value_or avoids
    // reading an empty optional.
    EXPECT_TRUE(key) << error;
    return key.value_or(PublicKey{});
  }

  static fs::path* dir_;
  static lumeno::testing::SigningKey* key_;
  static lumeno::testing::SigningKey* other_;
};
fs::path* MinisignTest::dir_ = nullptr;
lumeno::testing::SigningKey* MinisignTest::key_ = nullptr;
lumeno::testing::SigningKey* MinisignTest::other_ = nullptr;

TEST_F(MinisignTest, AcceptsTheSignedPackageInBothSignatureForms) {
  const std::string package = "the new program\n";
  for (const bool legacy : {false, true}) {
    const std::string sig = key_->Sign(*dir_ / "package", legacy);
    ASSERT_FALSE(sig.empty());
    EXPECT_TRUE(Verify(package, sig, Key(*key_)).ok()) << "legacy " << legacy;
  }
  // Plain signature text starts with "untrusted comment:", so Verify takes it as it is, without
  // the outer Base64 step.
  const std::string sig_file = lumeno::testing::ReadFile(*dir_ / "a" / "package.minisig");
  EXPECT_TRUE(Verify(package, sig_file, Key(*key_)).ok()) << "the .minisig text itself";
}

// Changes one thing per case and expects the message of the check that should catch it.
TEST_F(MinisignTest, RefusesWhatDoesNotMatch) {
  const std::string package = "the new program\n";
  const std::string sig = key_->Sign(*dir_ / "package");
  std::string sig_text = lumeno::testing::ReadFile(*dir_ / "a" / "package.minisig");
  std::string forged_comment = sig_text;
  // The replacement keeps the length and leaves the package signature intact, so only the second
  // verification, over the trusted comment, can fail. If the text were not found, replace would
  // throw.
  forged_comment.replace(forged_comment.find("lumeno test release"), 6, "LUMENO");
  struct Case {
    const char* name;
    std::string message;
    std::string signature;
    PublicKey key;
    const char* error;
  };
  // With `other_` the key id already differs, so the refusal comes before any signature is
  // computed.
  const Case cases[] = {
      {"tampered package", "the new program!\n", sig, Key(*key_),
       "the signature does not match the package"},
      {"another key", package, sig, Key(*other_), "the package was signed with another key"},
      {"tampered trusted comment", package, forged_comment, Key(*key_),
       "the trusted comment of the signature does not verify"},
      {"not a signature", package, "bm90IGEgc2lnbmF0dXJl", Key(*key_),
       "the signature is not a minisign signature"},
      {"empty", package, "", Key(*key_), "the signature is not a minisign signature"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Verify(c.message, c.signature, c.key).message(), c.error) << c.name;
  }
}

TEST_F(MinisignTest, ReadsTheKeySettingAndRefusesAnythingElse) {
  const std::string file = lumeno::testing::ReadFile(*dir_ / "a" / "key.pub");
  // The 42 key bytes take 42 / 3 * 4 = 56 characters without padding; the count also leaves out
  // the line end.
  const std::string key_line = file.substr(file.find('\n') + 1, 56);
  std::string error;
  // 152 Base64 characters hold 112 to 114 bytes: the comment line and the key line together.
  EXPECT_EQ(key_->public_key_setting().size(), 152U);
  ASSERT_TRUE(ParsePublicKey(key_line, &error)) << "the bare key line: " << error;
  // Also shows that a caller may pass nullptr when it does not want the reason.
  EXPECT_EQ(ParsePublicKey(key_line, nullptr)->key, Key(*key_).key);
  for (const char* bad :
       {"", "not base64 at all!", "dW50cnVzdGVkIGNvbW1lbnQ6IHgK", "RWQAAAAAAAAAAAAAAAAAAAAA"}) {
    error.clear();
    EXPECT_FALSE(ParsePublicKey(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace lumeno::updater
