// The GTK backend's platform objects (see lib/platform_factory.h).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "lib/identity.h"
#include "lib/platform_factory.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/system_opener.h"
#include "platform/linux/autostart_xdg.h"
#include "platform/linux/xdg.h"

namespace lumeno {
namespace {

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(identity::kPackageName) : path;
}

}  // namespace

Platform CreatePlatform(int argc, char** argv, const HostSettings& settings,
                        const EmbeddedContent& content) {
  Platform platform;
  platform.shell = std::make_unique<gtk::GtkShell>(argc, argv, settings, content);
  platform.opener = std::make_unique<gtk::GioOpener>(settings.url_opener);
  platform.launch_at_logon =
      std::make_unique<XdgAutostart>(xdg::ConfigHome(ProcessEnv), ExecutablePath());
  platform.data_dir = xdg::DataHome(ProcessEnv) / identity::kIdentifier;
  return platform;
}

void RestartProcess(char** argv) {
  const auto exe = ExecutablePath();
  ::execv(exe.c_str(), argv);
}

}  // namespace lumeno
