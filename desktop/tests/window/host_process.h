#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace lumeno::testing {

using nlohmann::json;
using std::chrono::milliseconds;

// One lumeno-desktop process under test, started with the test hook on standard input/output
// (LUMENO_TEST_CONTROL=stdio) and extra environment variables. Terminated on destruction.
class HostProcess {
 public:
  // `program`: another copy of the host to run (empty: the one built).
  explicit HostProcess(std::vector<std::pair<std::string, std::string>> env = {},
                       bool test_control = true, std::string program = {});
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for an event line {"event": name}; fails the test on time-out.
  // The generous default covers a first start on a busy two-core machine.
  json WaitEvent(const std::string& name, milliseconds timeout = milliseconds(60000));
  // Runs `body` as an async function in the page and returns its JSON result.
  json Eval(const std::string& body, milliseconds timeout = milliseconds(10000));
  void Reload();
  // Makes the host send an event to the page, as the menu or the updater would.
  void Emit(const std::string& event, const json& payload);
  // Activates a native menu entry: {"File", "Print"}, or {"Tray", "Quit"} for the tray's menu.
  void ActivateMenu(const std::vector<std::string>& path);
  // What the menu bar and the tray show (see the test hook in src/platform/gtk/test_control.h).
  json DescribeMenus();
  // Waits for the process to end; returns its exit status, or -1 on time-out.
  int WaitExit(milliseconds timeout = milliseconds(15000));
  void Terminate();
  // Everything the process wrote to stderr so far (only when started without test control).
  std::string ReadStderr();

 private:
  json Request(json command, milliseconds timeout);
  bool ReadLine(std::string& line, milliseconds timeout);

  pid_t pid_ = -1;
  int to_host_ = -1;
  int from_host_ = -1;
  int stderr_ = -1;
  int next_id_ = 1;
  std::string buffer_;
  std::deque<json> events_;
  bool exited_ = false;
  int status_ = 0;
};

// Runs a shell command and returns its standard output.
std::string Shell(const std::string& command);

// Polls `done` every 100 ms until it holds or `timeout` passes.
bool WaitUntil(const std::function<bool()>& done, milliseconds timeout = milliseconds(10000));

}  // namespace lumeno::testing
