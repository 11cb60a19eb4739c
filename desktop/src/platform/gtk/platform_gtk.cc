// The GTK backend's platform objects (see lib/platform_factory.h).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "lib/identity.h"
#include "lib/platform_factory.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/save_dialog_gtk.h"
#include "platform/gtk/system_opener.h"
#include "platform/linux/autostart_xdg.h"
#include "platform/linux/http_curl.h"
#include "platform/linux/package_replace.h"
#include "platform/linux/store_key.h"
#include "platform/linux/xdg.h"

namespace lumeno {
namespace {

// The program's path as it was at start: an installed update replaces the file, after which
// /proc/self/exe names the old, deleted one.
const std::filesystem::path& ExecutablePath() {
  // Resolved once, on the first call, and kept for the life of the process. CreatePlatform makes
  // such a call while setting up autostart, and the updater and RestartProcess then reuse the same
  // path.
  static const std::filesystem::path path = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the bare package name stands in, which is a relative path.
    return ec ? std::filesystem::path(identity::kPackageName) : exe;
  }();
  return path;
}

}  // namespace

Platform CreatePlatform(int argc, char** argv, const HostSettings& settings,
                        const EmbeddedContent& content) {
  Platform platform;
  auto shell = std::make_unique<gtk::GtkShell>(argc, argv, settings, content);
  // Taken before the move, because the save dialog needs the shell later. Moving the unique_ptr
  // leaves the object at the same address, so the pointer holds as long as the platform keeps its
  // shell.
  gtk::GtkShell* shell_ptr = shell.get();
  platform.shell = std::move(shell);
  platform.opener = std::make_unique<gtk::GioOpener>(settings.url_opener);
  platform.launch_at_logon =
      std::make_unique<XdgAutostart>(xdg::ConfigHome(ProcessEnv), ExecutablePath());
  platform.data_dir = xdg::DataHome(ProcessEnv) / identity::kIdentifier;
  // The window is looked up each time a dialog opens and not captured now, so the dialog gets the
  // shell's current window.
  platform.save_dialog =
      std::make_unique<gtk::GtkSaveDialog>([shell_ptr] { return shell_ptr->main_window(); });
  platform.background = std::make_unique<gtk::ThreadRunner>();
  platform.launcher = std::make_unique<gtk::SpawnLauncher>();
  platform.make_temp_dir = [](std::filesystem::path& dir) {
    return PrivateTempDir(std::filesystem::temp_directory_path(), dir);
  };
  // Both values are copied into the callback, which may run after `settings` is gone. data_dir has
  // to be assigned before this point, as the key path is built from it.
  platform.store_key = [key_file = platform.data_dir / ".secure-store.key",
                        file_only = settings.store_key_file_only] {
    return LoadStoreKey(key_file, file_only);
  };
  platform.spooler = settings.spooler;
  platform.app_origin = settings.app_origin;
  platform.post_to_main = gtk::RunOnMainThread;
  return platform;
}

UpdateServices CreateUpdateServices(const HostSettings& settings) {
  UpdateServices services;
  services.settings.endpoint = settings.update_endpoint;
  services.settings.public_key = settings.update_public_key;
  services.settings.current_version = identity::kVersion;
  services.http = std::make_shared<CurlHttpClient>(settings.update_ca_file);
  // The installer replaces the file at the path found at start, which is also the one
  // RestartProcess executes.
  services.installer = std::make_shared<ExecutableReplacer>(ExecutablePath());
  return services;
}

// On success execv does not return: the new program takes over this process without running
// destructors, so anything that must be saved has to be written first. Reaching the next line
// means it failed, and the old program carries on. `argv` must end with a null pointer.
void RestartProcess(char** argv) {
  const auto& exe = ExecutablePath();
  ::execv(exe.c_str(), argv);
  std::perror("lumeno-desktop: restart failed");
}

}  // namespace lumeno
