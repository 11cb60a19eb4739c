/*
 * Implements the commands a page can call: the sealed key-value store, the save box, file writing,
 * printing and installing an update. RegisterAll binds each command to a method or lambda, and
 * arguments arrive already checked for presence and type. Store commands work only after
 * store_load has created the store and returned its handle. The save box and fs_write_file share
 * the write scope: a path picked in the box is added to it, and a later write is checked against
 * it. Printing and updating do their work on the background runner and answer through its
 * callback.
 */
#include "bridge/host_commands.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bridge/print_command.h"

namespace lumeno::bridge {
namespace {

// There is a single store, so its handle is a constant.
constexpr int kStoreHandle = 1;

std::optional<std::string> DecodeBase64(const std::string& text) {
  // Base64 turns four characters into at most three bytes, so the text's length is always room
  // enough; the real length is set after decoding.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  // With a null end pointer, libsodium fails unless the whole text was consumed, so trailing
  // characters that aren't base64 give nullopt and not a shortened result.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::vector<FileFilter> ParseFilters(const json& list) {
  std::vector<FileFilter> filters;
  for (const json& item : list) {
    // The contract checks only that the filters are an array, so the items are checked here. One
    // without a string name is skipped, and so is an extension that isn't a string, without
    // failing the whole call.
    if (!item.is_object() || !item.value("name", json()).is_string()) continue;
    FileFilter filter{item["name"].get<std::string>(), {}};
    for (const json& ext : item.value("extensions", json::array())) {
      if (ext.is_string()) filter.extensions.push_back(ext.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace

// scope_ reads deps_.temp_dir, not the parameter, which has been moved from by then. This relies
// on deps_ being declared before scope_ in the class.
HostCommands::HostCommands(HostCommandDeps deps) : deps_(std::move(deps)), scope_(deps_.temp_dir) {}

// The handlers capture this, so the object must outlive the dispatcher's use of them.
void HostCommands::RegisterAll(Dispatcher& d) {
  // Wraps an operation that returns its result at once into a handler that passes it to done
  // before returning.
  const auto sync = [](std::function<CommandResult(const json&)> op) -> Handler {
    return [op = std::move(op)](const json& args, Done done) { done(op(args)); };
  };
  (void)d.Register("print_pdf", [this](const json& a, Done done) { PrintPdf(a, std::move(done)); });
  (void)d.Register("install_update", [this](const json& /*no arguments*/, Done done) {
    InstallUpdate(std::move(done));
  });
  (void)d.Register("store_load", sync([this](const json& a) { return LoadStore(a); }));
  (void)d.Register("store_get", sync([this](const json& a) {
                     return WithStore(a, [&](SecureStore& s) {
                       const auto value = s.Get(a["key"].get<std::string>());
                       // A missing key is a successful null, not an error.
                       return CommandResult::Value(value ? json(*value) : json(nullptr));
                     });
                   }));
  (void)d.Register("store_set", sync([this](const json& a) {
                     return WithStore(a, [&](SecureStore& s) {
                       // Changes only the values in memory; they reach the file with store_save.
                       s.Set(a["key"].get<std::string>(), a["value"].get<std::string>());
                       return CommandResult::Value(nullptr);
                     });
                   }));
  (void)d.Register("store_delete", sync([this](const json& a) {
                     return WithStore(a, [&](SecureStore& s) {
                       return CommandResult::Value(s.Delete(a["key"].get<std::string>()));
                     });
                   }));
  (void)d.Register("store_save", sync([this](const json& a) {
                     return WithStore(a, [](SecureStore& s) {
                       const Status saved = s.Save();
                       return saved.ok()
                                  ? CommandResult::Value(nullptr)
                                  : CommandResult::Error("Store not saved: " + saved.message());
                     });
                   }));
  (void)d.Register("dialog_save",
                   [this](const json& a, Done done) { SaveBox(a, std::move(done)); });
  (void)d.Register("fs_write_file", sync([this](const json& a) { return WriteFile(a); }));
  (void)d.Register("path_temp_dir", sync([this](const json&) {
                     std::string dir = scope_.temp_dir().string();
                     // The page gets the folder with a closing slash, so it can append a file name
                     // directly: "/tmp/x" becomes "/tmp/x/".
                     if (!dir.ends_with('/')) dir += '/';
                     return CommandResult::Value(dir);
                   }));
}

CommandResult HostCommands::LoadStore(const json& args) {
  const auto name = args["name"].get<std::string>();
  if (name != kStoreName) return CommandResult::Error("Store not allowed: " + name);
  // Loading again returns the same handle without reading the file, so values set but not yet
  // saved survive.
  if (!store_) {
    auto store = std::make_unique<SecureStore>(deps_.store_file, deps_.store_key());
    if (const Status loaded = store->Load(); !loaded.ok()) {
      return CommandResult::Error("Store not loaded: " + loaded.message());
    }
    // Kept only after a successful load. After a failure store_ stays empty, the other store
    // commands go on refusing, and a later store_load starts afresh.
    store_ = std::move(store);
  }
  return CommandResult::Value(kStoreHandle);
}

CommandResult HostCommands::WithStore(const json& args,
                                      const std::function<CommandResult(SecureStore&)>& op) {
  // Covers both a call before store_load and a wrong handle, so op can rely on a loaded store.
  if (!store_ || args["rid"] != kStoreHandle) return CommandResult::Error("Unknown store handle");
  return op(*store_);
}

CommandResult HostCommands::WriteFile(const json& args) {
  Status refused;
  const auto path = scope_.Check(args["path"].get<std::string>(), &refused);
  if (!path) return CommandResult::Error(refused.message());
  // Decoded before the file is opened: O_TRUNC empties an existing file, and bad data must not
  // cost its old content.
  const auto bytes = DecodeBase64(args["data"].get<std::string>());
  if (!bytes) return CommandResult::Error("Write failed: data is not base64");
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. Mode 0600
  // applies only to a file created here; an existing one keeps its mode.
  const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return CommandResult::Error("Write failed: " + std::string(std::strerror(errno)));
  const bool written =
      ::write(fd, bytes->data(), bytes->size()) == static_cast<ssize_t>(bytes->size());
  // Saved at once because close may change errno.
  const int write_errno = errno;
  ::close(fd);
  if (!written)
    return CommandResult::Error("Write failed: " + std::string(std::strerror(write_errno)));
  return CommandResult::Value(nullptr);
}

void HostCommands::SaveBox(const json& args, Done done) {
  deps_.save_dialog->Ask(args["defaultPath"].get<std::string>(), ParseFilters(args["filters"]),
                         [this, done](std::optional<std::string> picked) {
                           if (!picked) {
                             done(CommandResult::Value(nullptr));
                             return;
                           }
                           // Without this step, the page's following fs_write_file to the picked
                           // path would have only the scope's other rules to pass.
                           scope_.AllowPicked(*picked);
                           done(CommandResult::Value(*picked));
                         });
}

void HostCommands::PrintPdf(const json& args, Done done) {
  const auto path = args["path"].get<std::string>();
  if (const Status checked = CheckPrintPath(path, scope_.temp_dir()); !checked.ok()) {
    done(CommandResult::Error(checked.message()));
    return;
  }
  const auto argv = SpoolerArguments(deps_.spooler, path);
  // The work runs off the main thread, so it takes the launcher pointer and its own copy of the
  // arguments and doesn't touch this object's members.
  ProgramLauncher* launcher = deps_.launcher;
  deps_.background->Run(
      [launcher, argv] {
        const Status started = launcher->Start(argv);
        // Success means that the spooler was started, not that the document was printed, since
        // Start doesn't wait.
        return started.ok() ? CommandResult::Value(nullptr)
                            : CommandResult::Error("Print failed: " + started.message());
      },
      std::move(done));
}

void HostCommands::InstallUpdate(Done done) {
  if (!deps_.install_update) {
    done(CommandResult::Error("Updater init failed: this host has no updater"));
    return;
  }
  deps_.background->Run(
      [work = deps_.install_update] {
        const Status installed = work();
        return installed.ok() ? CommandResult::Value(nullptr)
                              : CommandResult::Error(installed.message());
      },
      [done = std::move(done), restart = deps_.restart](const CommandResult& result) {
        // Installed: the host restarts into the new program and the call never answers.
        if (result.ok && restart) {
          restart();
          return;
        }
        // Reached on failure, and also on success when no restart function was given; the page
        // then gets null.
        done(result);
      });
}

}  // namespace lumeno::bridge
