/*
 * Runs a program with its output in a log file and learns its port by polling that file. The
 * parent keeps the child's id in pid_ until the child is reaped, then sets it to -1 so that Stop
 * does nothing.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace lumeno::testing {

ChildProcess::ChildProcess(std::vector<std::string> args, std::string log_path)
    : log_path_(std::move(log_path)) {
  const std::string name = std::filesystem::path(args.at(0)).filename();
  pid_ = fork();
  if (pid_ == 0) {
    FILE* log = std::fopen(log_path_.c_str(), "w");
    dup2(fileno(log), STDERR_FILENO);
    dup2(fileno(log), STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached when execv fails; _exit skips the exit handlers and stdio buffers copied from the
    // test program.
    _exit(127);
  }
  const std::regex listening("listening on http://[0-9.]+:([0-9]+)");
  // 300 polls with 20 ms between them make the six seconds.
  for (int i = 0; i < 300 && port_ == 0; ++i) {
    std::smatch m;
    const std::string log = Log();
    if (std::regex_search(log, m, listening)) port_ = std::stoi(m[1]);
    int status = 0;
    if (port_ == 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error(name + " exited at start:\n" + log);
    }
    if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (port_ == 0) {
    const std::string log = Log();
    // A constructor that throws gets no destructor call, so the child must be ended here.
    Stop();
    throw std::runtime_error(name + " did not start:\n" + log);
  }
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string ChildProcess::Log() const {
  std::ifstream in(log_path_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace lumeno::testing
