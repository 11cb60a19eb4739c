/*
 * Exercises the autostart entry on real files in a temporary config folder, so the user's own
 * settings stay untouched. Each test builds its own XdgAutostart; the executable path is only
 * written as text and need not exist.
 */
#include "platform/linux/autostart_xdg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_folder.h"

namespace lumeno {
namespace {

namespace fs = std::filesystem;

class AutostartTest : public ::testing::Test {
 protected:
  lumeno::testing::TempFolder folder_{"lumeno-autostart"};
  // Declared after folder_, which must exist before its path is taken.
  fs::path config_ = folder_.path();
};

TEST_F(AutostartTest, EnableWritesAnEntryThatStartsTheExecutableWithoutArguments) {
  // The space in the path shows that Exec keeps it as one quoted argument.
  XdgAutostart autostart(config_, "/opt/Lumeno App/lumeno-desktop");
  EXPECT_FALSE(autostart.IsEnabled());
  ASSERT_TRUE(autostart.Enable().ok());
  EXPECT_TRUE(autostart.IsEnabled());
  EXPECT_EQ(autostart.entry(), config_ / "autostart" / "com.lumeno.desktop.desktop");
  std::ifstream in(autostart.entry());
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("Exec=\"/opt/Lumeno App/lumeno-desktop\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
}

TEST_F(AutostartTest, DisableRemovesTheEntryAndIsIdempotent) {
  XdgAutostart autostart(config_, "/usr/bin/lumeno-desktop");
  ASSERT_TRUE(autostart.Enable().ok());
  ASSERT_TRUE(autostart.Disable().ok());
  EXPECT_FALSE(autostart.IsEnabled());
  EXPECT_TRUE(autostart.Disable().ok());
}

TEST_F(AutostartTest, AHiddenEntryCountsAsDisabled) {
  XdgAutostart autostart(config_, "/usr/bin/lumeno-desktop");
  fs::create_directories(autostart.entry().parent_path());
  // The temporary stream closes at the end of this statement, so the entry is on disk before it is
  // read.
  std::ofstream(autostart.entry()) << "[Desktop Entry]\nType=Application\nHidden=true\n";
  EXPECT_FALSE(autostart.IsEnabled());
}

}  // namespace
}  // namespace lumeno
