#include "bridge/write_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace lumeno::bridge {
namespace {

namespace fs = std::filesystem;

class WriteScopeTest : public ::testing::Test {
 protected:
  WriteScopeTest() {
    temp_ = root_ / "temp";
    home_ = root_ / "home";
    fs::create_directories(temp_ / "sub");
    fs::create_directories(home_ / ".config" / "autostart");
    fs::create_symlink(home_ / ".config", temp_ / "escape");       // folder link out
    fs::create_symlink(home_ / ".bashrc", temp_ / "planted.pdf");  // file link out
    fs::create_symlink(temp_, root_ / "temp-link");                // link to temp itself
  }
  lumeno::testing::TempFolder folder_{"lumeno-scope"};
  fs::path root_ = folder_.path();
  fs::path temp_, home_;
};

TEST_F(WriteScopeTest, AllowsOnlyTheTemporaryFolderAndPickedPaths) {
  WriteScope scope(temp_);
  scope.AllowPicked(home_ / "Invoice 0001.pdf");
  struct Case {
    fs::path path;
    bool allowed;
  };
  const Case cases[] = {
      {temp_ / "INV-0001.pdf", true},
      {temp_ / "sub" / "report.csv", true},
      {root_ / "temp-link" / "a.pdf", true},  // resolved into the temporary folder
      {home_ / "Invoice 0001.pdf", true},     // picked in the save box
      {home_ / "Invoice 0002.pdf", false},    // the same folder, not picked
      {home_ / ".bashrc", false},
      {home_ / ".config" / "autostart" / "x.desktop", false},
      {temp_ / "escape" / "autostart" / "x.desktop", false},  // folder symlink out of temp
      {temp_ / "planted.pdf", false},                         // a symlink as the file
      {temp_ / "sub" / ".." / ".." / "home" / "x", false},    // ".." segments
      {temp_ / "." / "a.pdf", false},
      {"/etc/cron.d/evil", false},
      {temp_, false},                        // the folder itself
      {temp_ / "sub", false},                // a folder
      {temp_ / "missing" / "a.pdf", false},  // its folder does not exist
      {"relative/a.pdf", false},
      {"", false},
  };
  for (const auto& c : cases) {
    Status error;
    const auto resolved = scope.Check(c.path.string(), &error);
    EXPECT_EQ(resolved.has_value(), c.allowed) << c.path;
    if (!c.allowed) {
      EXPECT_TRUE(error.message().starts_with("Path not allowed: " + c.path.string()))
          << error.message();
    }
  }
}

TEST(IsInsideTest, ComparesWholeSegments) {
  EXPECT_TRUE(IsInside("/tmp/a/b.pdf", "/tmp/a"));
  EXPECT_TRUE(IsInside("/tmp/a/b.pdf", "/tmp/a/"));
  EXPECT_FALSE(IsInside("/tmp/ab/c.pdf", "/tmp/a"));
  EXPECT_FALSE(IsInside("/tmp/a", "/tmp/a"));
  EXPECT_FALSE(IsInside("/etc/passwd", "/tmp/a"));
}

}  // namespace
}  // namespace lumeno::bridge
