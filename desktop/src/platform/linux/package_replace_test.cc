/*
 * Runs the Linux installer against a real file in a temporary folder and looks at what is left on
 * disk. The fixture plants an executable holding "old program"; each test then calls Install with
 * a verify callback that accepts or refuses, and compares the program's bytes. The last test takes
 * away write access to the folder instead.
 */
#include "platform/linux/package_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/release_fixture.h"

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

class PackageReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("lumeno-replace-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    program_ = dir_ / "lumeno-desktop";
    WriteFile(program_, "old program");
    fs::permissions(program_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Lists the whole folder, hidden files included, so a temporary file left by Install shows up as
  // an extra name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  fs::path dir_;
  fs::path program_;
};

TEST_F(PackageReplaceTest, PutsTheVerifiedPackageInPlaceAsAnExecutable) {
  ExecutableReplacer replacer(program_);
  std::string checked;
  const Status s = replacer.Install("new program", [&](const std::string& written) {
    checked = written;
    return Status::Ok();
  });
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(checked, "new program") << "the bytes are checked as they were written";
  EXPECT_EQ(ReadFile(program_), "new program");
  EXPECT_EQ(access(program_.c_str(), X_OK), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"lumeno-desktop"}) << "no file left beside it";
}

TEST_F(PackageReplaceTest, AFailedCheckLeavesTheProgramAsItWas) {
  ExecutableReplacer replacer(program_);
  const Status refused =
      replacer.Install("new program", [](const std::string&) { return Status::Error("bad"); });
  EXPECT_EQ(refused.message(), "bad");
  EXPECT_EQ(ReadFile(program_), "old program");
  EXPECT_EQ(Names(), std::vector<std::string>{"lumeno-desktop"});
}

TEST_F(PackageReplaceTest, AnUnwritableFolderLeavesTheProgramAsItWas) {
  ExecutableReplacer replacer(program_);
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const Status unwritable =
      replacer.Install("new program", [](const std::string&) { return Status::Ok(); });
  // Write access comes back before the expectations, because TearDown cannot delete the program
  // from a folder it may not change.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_FALSE(unwritable.ok());
  EXPECT_EQ(ReadFile(program_), "old program");
}

}  // namespace
}  // namespace lumeno
