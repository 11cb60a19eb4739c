#pragma once

#include <gtk/gtk.h>

#include "bridge/host_commands.h"

namespace lumeno::gtk {

// The save-file box: a native GTK file chooser over the main window, asking before overwriting.
class GtkSaveDialog final : public bridge::SaveDialog {
 public:
  explicit GtkSaveDialog(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}
  void Ask(const std::string& default_name, const std::vector<bridge::FileFilter>& filters,
           std::function<void(std::optional<std::string>)> done) override;

 private:
  std::function<GtkWindow*()> parent_;
};

// Runs work on a short-lived thread and hands the result back through the main loop.
class ThreadRunner final : public bridge::BackgroundRunner {
 public:
  void Run(std::function<bridge::CommandResult()> work, bridge::Done done) override;
};

// Starts programs with g_spawn_async: absolute path, no shell, not waited for.
class SpawnLauncher final : public bridge::ProgramLauncher {
 public:
  Status Start(const std::vector<std::string>& argv) override;
};

}  // namespace lumeno::gtk
