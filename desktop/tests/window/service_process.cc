/*
 * Runs the service binary as a child process and observes it from outside: by curl commands given
 * to Shell, by a bare TCP connect, and by reading the log and outbox files. The constructor spawns
 * the child and the destructor stops it; in between, pid_ and exited_ record whether there is
 * still a child to signal or reap. A caller constructs the object, waits for WaitHealthy, and only
 * then passes Origin() to CallApi or polls LastSignInCode.
 */
#include "service_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "host_process.h"

extern char** environ;

namespace lumeno::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens, turning it's into 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  return quoted.append("'");
}

}  // namespace

ServiceProcess::ServiceProcess(fs::path data_dir, int port)
    : data_dir_(std::move(data_dir)), port_(port) {
  fs::create_directories(data_dir_);
  const std::vector<std::pair<std::string, std::string>> env = {
      {"LUMENO_DATA_DIR", data_dir_.string()},
      {"LUMENO_WEB_ROOT", LUMENO_WEB_ROOT},
      {"LUMENO_PORT", std::to_string(port_)},
  };
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    // Nothing else from the test's environment may change the service's defaults.
    if (!var.starts_with("LUMENO_")) vars.push_back(var);
  }
  for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
  // envp points into the strings of vars, so it is filled only once vars has stopped growing, and
  // vars must live until the spawn returns.
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  const std::string log = (data_dir_ / "service.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added: stdout must already be the log when stderr is duplicated
  // from it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string bin = LUMENO_SERVER_BIN;
  std::array<char*, 2> argv{bin.data(), nullptr};
  const int rc = posix_spawn(&pid_, bin.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // With -1, Running and the destructor leave early; kill must not see this value, since it
    // would signal every process the user may signal.
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << bin;
  }
}

ServiceProcess::~ServiceProcess() {
  // Once Running has reaped the child, its pid may belong to another process, so it must not be
  // signalled.
  if (pid_ <= 0 || exited_) return;
  kill(pid_, SIGTERM);
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < end) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(milliseconds(50));
  }
  // After ten seconds of polling the child is killed; the blocking wait then reaps it, so no
  // zombie remains.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool ServiceProcess::Running() {
  if (pid_ <= 0 || exited_) return false;
  // waitpid gives 0 while the child runs and its pid just once after it ends, so the result is
  // kept in exited_.
  if (waitpid(pid_, nullptr, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

bool ServiceProcess::WaitHealthy(milliseconds timeout) {
  const std::string probe = "curl -fsS -o /dev/null -w '%{http_code}' " + Origin() + "/health";
  // A dead child ends the wait early instead of using up the timeout; the second Running() then
  // tells that case from a healthy answer.
  return WaitUntil([&] { return !Running() || Shell(probe + " 2>/dev/null") == "200"; }, timeout) &&
         Running();
}

std::string ServiceProcess::Log() const {
  std::ifstream in(data_dir_ / "service.log");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool PortInUse(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

std::string LastSignInCode(const fs::path& outbox, const std::string& to) {
  std::ifstream in(outbox);
  static const std::regex kCode("code is (\\d{6})");
  std::string code;
  // The whole file is read again on each call, so callers can poll. Lines that do not parse are
  // skipped, and a later match replaces an earlier one.
  for (std::string line; std::getline(in, line);) {
    const json message = json::parse(line, nullptr, false);
    if (!message.is_object() || message.value("to", "") != to) continue;
    std::smatch match;
    const std::string body = message.value("body", "");
    if (std::regex_search(body, match, kCode)) code = match[1];
  }
  return code;
}

ApiAnswer CallApi(const ApiSession& session, const std::string& method, const std::string& path,
                  const json& body) {
  // The -w format puts the status on a line of its own after the body, as in {"a":1} followed by
  // 200, so the last newline separates the two.
  std::vector<std::string> words = {"curl", "-sS",
                                    "-X",   method,
                                    "-w",   "\n%{http_code}",
                                    "-H",   "Authorization: Bearer " + session.access_token};
  if (!session.company_id.empty()) {
    words.insert(words.end(), {"-H", "X-Company-Id: " + session.company_id});
  }
  if (!body.is_null()) {
    words.insert(words.end(),
                 {"-H", "Content-Type: application/json", "--data-binary", body.dump()});
  }
  words.push_back(session.origin + "/api/v1" + path);
  std::string command;
  for (const auto& word : words) command.append(ShellQuote(word)).append(" ");
  command.append("2>&1");
  const std::string out = Shell(command);
  ApiAnswer answer;
  const auto newline = out.rfind('\n');
  if (newline == std::string::npos) return answer;
  answer.status = std::atoi(out.c_str() + newline + 1);
  answer.envelope = json::parse(out.substr(0, newline), nullptr, false);
  // Text that is not JSON is kept as a JSON string, so dumping the envelope in a failure message
  // shows what came back.
  if (answer.envelope.is_discarded()) answer.envelope = out.substr(0, newline);
  return answer;
}

}  // namespace lumeno::testing
