#pragma once

// A program of ours started for one test: its output goes to a log file, and it is ready once it
// logs "listening on http://ADDRESS:PORT". Stopped with SIGTERM.

#include <string>
#include <vector>

namespace lumeno::testing {

class ChildProcess {
 public:
  // Starts `args` (args[0] the program's path) and waits for its port; throws std::runtime_error
  // with the log when it exits or does not listen within six seconds.
  ChildProcess(std::vector<std::string> args, std::string log_path);
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int port() const { return port_; }
  std::string Log() const;
  // Ends the program and waits for it; nothing when already stopped.
  void Stop();

 private:
  int pid_ = -1;
  int port_ = 0;
  std::string log_path_;
};

}  // namespace lumeno::testing
