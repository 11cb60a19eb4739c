#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"
#include "bridge/secure_store.h"
#include "bridge/write_scope.h"

namespace lumeno::bridge {

// One filter of the save box: a name and extensions without dots.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// The platform services the commands use.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // Shows the save box; `done` gets the chosen path, or nullopt when the user cancelled.
  virtual void Ask(const std::string& default_name, const std::vector<FileFilter>& filters,
                   std::function<void(std::optional<std::string>)> done) = 0;
};

class BackgroundRunner {
 public:
  virtual ~BackgroundRunner() = default;
  // Runs `work` off the main thread and hands its result to `done` on the main thread.
  virtual void Run(std::function<CommandResult()> work, Done done) = 0;
};

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts argv[0] (an absolute path) with the other arguments, without a shell and without
  // waiting. Thread-safe. The error is the system's reason.
  virtual Status Start(const std::vector<std::string>& argv) = 0;
};

struct HostCommandDeps {
  std::filesystem::path store_file;     // <data folder>/secure-store.json
  std::function<StoreKey()> store_key;  // called once, on the first store load
  std::filesystem::path temp_dir;       // the host's private temporary folder
  std::string spooler;                  // absolute path of the print spooler ("lp")
  SaveDialog* save_dialog = nullptr;
  BackgroundRunner* background = nullptr;
  ProgramLauncher* launcher = nullptr;
  // "install_update": the work (off the main thread; Ok means installed, otherwise the message is
  // the rejection text) and the restart after it (main thread). Unset: the command rejects.
  std::function<Status()> install_update;
  std::function<void()> restart;
};

// The handlers of every command of the contract, over the given services. Owns the store and
// the write scope. Main thread only.
class HostCommands {
 public:
  explicit HostCommands(HostCommandDeps deps);
  void RegisterAll(Dispatcher& dispatcher);

  // The store's file name, the only one the page may load.
  static constexpr const char* kStoreName = "secure-store.json";

 private:
  CommandResult LoadStore(const json& args);
  CommandResult WithStore(const json& args, const std::function<CommandResult(SecureStore&)>& op);
  CommandResult WriteFile(const json& args);
  void SaveBox(const json& args, Done done);
  void PrintPdf(const json& args, Done done);
  void InstallUpdate(Done done);

  HostCommandDeps deps_;
  WriteScope scope_;
  std::unique_ptr<SecureStore> store_;
};

}  // namespace lumeno::bridge
