#include "support/fake_gateway_process.h"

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
#include <vector>

#include "support/test_databases.h"

namespace lumeno::testing {

FakeGatewayProcess::FakeGatewayProcess(int confirm_after_ms) {
  log_path_ = MakeTempDir() + "/fake-gateway.log";
  std::vector<std::string> args = {LUMENO_FAKE_GATEWAY_BINARY, "--port", "0", "--confirm-after-ms",
                                   std::to_string(confirm_after_ms)};
  pid_ = fork();
  if (pid_ == 0) {
    FILE* log = std::fopen(log_path_.c_str(), "w");
    dup2(fileno(log), STDERR_FILENO);
    dup2(fileno(log), STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const std::regex listening("listening on http://[0-9.]+:([0-9]+)");
  for (int i = 0; i < 300 && port_ == 0; ++i) {
    std::smatch m;
    const std::string log = Log();
    if (std::regex_search(log, m, listening)) port_ = std::stoi(m[1]);
    if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (port_ == 0) throw std::runtime_error("lumeno-fake-gateway did not start:\n" + Log());
}

FakeGatewayProcess::~FakeGatewayProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(log_path_).parent_path(), ec);
}

std::string FakeGatewayProcess::Log() const {
  std::ifstream in(log_path_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace lumeno::testing
