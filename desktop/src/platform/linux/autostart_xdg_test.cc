#include "platform/linux/autostart_xdg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

class AutostartTest : public testing::Test {
 protected:
  AutostartTest() {
    std::string tmpl = (fs::temp_directory_path() / "lumeno-autostart-XXXXXX").string();
    config_ = ::mkdtemp(tmpl.data());
  }
  ~AutostartTest() override { fs::remove_all(config_); }
  fs::path config_;
};

TEST_F(AutostartTest, EnableWritesAnEntryThatStartsTheExecutableWithoutArguments) {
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
  std::ofstream(autostart.entry()) << "[Desktop Entry]\nType=Application\nHidden=true\n";
  EXPECT_FALSE(autostart.IsEnabled());
}

}  // namespace
}  // namespace lumeno
