/*
 * Runs a desktop host as a child process and talks to it over pipes, with one JSON object per line
 * in each direction. Request numbers a command, writes it to the child's standard input and reads
 * lines until the answer with the same number arrives; the page, menu and reload calls are built
 * on it. Events met on the way are queued in events_, which WaitEvent searches before it reads
 * further, so an early event is not lost. Standard output is read only during these calls, on the
 * caller's thread, and standard error is drained separately by ReadStderr.
 */
#include "host_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace lumeno::testing {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

HostProcess::HostProcess(std::vector<std::pair<std::string, std::string>> env, bool test_control,
                         std::string program) {
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  // Close-on-exec keeps the parent's pipe ends out of the child. The copies made by dup2 below do
  // not carry the flag, so the child keeps just its three standard streams.
  if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0 ||
      pipe2(err.data(), O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  if (test_control) env.emplace_back("LUMENO_TEST_CONTROL", "stdio");
  std::vector<std::string> vars;
  // An inherited variable is dropped when env sets the same name, so the child never gets both.
  // The "=" makes the match exact: an entry HOME drops HOME=/a but keeps HOMEDIR=/b.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const auto& entry) {
      return var.starts_with(entry.first + "=");
    });
    if (!replaced) vars.push_back(var);
  }
  for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
  // These pointers lead into the strings of vars, which must not change or go away before the
  // spawn.
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::string bin = program.empty() ? std::string(LUMENO_DESKTOP_BIN) : program;
  std::array<char*, 2> argv{bin.data(), nullptr};
  const int rc = posix_spawn(&pid_, bin.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept out[1] open, a read from out[0] would never report end of file after the
  // child is gone.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  to_host_ = in[1];
  from_host_ = out[0];
  stderr_ = err[0];
  // ReadStderr reads until nothing is left, which would block on an ordinary pipe while the host
  // is running.
  fcntl(stderr_, F_SETFL, O_NONBLOCK);
  if (rc != 0) ADD_FAILURE() << "cannot start " << bin;
}

HostProcess::~HostProcess() {
  Terminate();
  for (int fd : {to_host_, from_host_, stderr_}) {
    if (fd >= 0) close(fd);
  }
}

// The host gets ten seconds to end on SIGTERM before it is killed. The blocking waitpid then reaps
// it, and exited_ turns later calls into no-ops.
void HostProcess::Terminate() {
  if (pid_ <= 0 || exited_) return;
  kill(pid_, SIGTERM);
  if (WaitExit(milliseconds(10000)) == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    exited_ = true;
  }
}

// A normal exit gives its own code and a death by signal gives 128 plus the signal number, so
// SIGTERM (15) reads as 143. A child can be reaped only once, so the status is kept for later
// calls.
int HostProcess::WaitExit(milliseconds timeout) {
  if (exited_) return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
      return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return -1;
}

// Each call returns only what arrived since the last one; a caller that needs the whole text must
// collect the pieces.
std::string HostProcess::ReadStderr() {
  std::string text;
  std::array<char, 4096> chunk{};
  ssize_t n = 0;
  while ((n = read(stderr_, chunk.data(), chunk.size())) > 0) text.append(chunk.data(), n);
  return text;
}

// A read may bring part of a line or several lines, so the rest stays in buffer_: "a\nb" returns
// "a" and keeps "b". A buffered line is returned even when the time is up. False covers time-out,
// end of file and read errors alike.
bool HostProcess::ReadLine(std::string& line, milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (true) {
    const auto newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    // This must come before poll, which takes a negative time-out as no limit.
    if (left <= 0) return false;
    pollfd fd{from_host_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) return false;
    std::array<char, 4096> chunk{};
    const ssize_t n = read(from_host_, chunk.data(), chunk.size());
    if (n <= 0) return false;
    buffer_.append(chunk.data(), n);
  }
}

json HostProcess::WaitEvent(const std::string& name, milliseconds timeout) {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if ((*it)["event"] == name) {
      json event = *it;
      events_.erase(it);
      return event;
    }
  }
  const auto end = Clock::now() + timeout;
  std::string line;
  while (ReadLine(line, std::chrono::duration_cast<milliseconds>(end - Clock::now()))) {
    // With exceptions off, text that is not JSON parses to a discarded value, so stray output is
    // skipped instead of ending the test.
    json message = json::parse(line, nullptr, false);
    if (!message.is_object() || !message.contains("event")) continue;
    if (message["event"] == name) return message;
    events_.push_back(message);
  }
  ADD_FAILURE() << "no \"" << name << "\" event from the host";
  return nullptr;
}

json HostProcess::Request(json command, milliseconds timeout) {
  const int id = next_id_++;
  command["id"] = id;
  const std::string text = command.dump() + "\n";
  if (write(to_host_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    ADD_FAILURE() << "cannot write to the host";
    return nullptr;
  }
  const auto end = Clock::now() + timeout;
  std::string line;
  while (ReadLine(line, std::chrono::duration_cast<milliseconds>(end - Clock::now()))) {
    json message = json::parse(line, nullptr, false);
    if (!message.is_object()) continue;
    if (message.contains("event")) {
      events_.push_back(message);
      continue;
    }
    // An answer that comes after its request timed out carries a lower number and is skipped here.
    // A missing id counts as 0, which no request uses, since numbering starts at 1.
    if (message.value("id", 0) != id) continue;
    if (message.contains("error")) {
      ADD_FAILURE() << "host answered an error: " << message["error"];
      return nullptr;
    }
    return message["ok"];
  }
  ADD_FAILURE() << "no answer from the host to " << command.dump();
  return nullptr;
}

json HostProcess::Eval(const std::string& body, milliseconds timeout) {
  return Request({{"js", body}}, timeout);
}

// The answer is awaited but not returned; an error or a time-out still fails the test inside
// Request.
void HostProcess::Emit(const std::string& event, const json& payload) {
  Request({{"cmd", "emit"}, {"event", event}, {"payload", payload}}, milliseconds(5000));
}

void HostProcess::ActivateMenu(const std::vector<std::string>& path) {
  Request({{"cmd", "menu-activate"}, {"path", path}}, milliseconds(5000));
}

json HostProcess::DescribeMenus() {
  return Request({{"cmd", "describe-menus"}}, milliseconds(5000));
}

void HostProcess::Reload() { Request({{"cmd", "reload"}}, milliseconds(5000)); }

// The command's exit status is not reported, and a pipe that cannot be opened gives an empty
// string, just like a command that prints nothing.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> chunk{};
  std::size_t n = 0;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
  pclose(pipe);
  return out;
}

bool WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(100));
  }
  // One last check catches a condition that came true during the final sleep, and makes `done` run
  // at least once even with a zero time-out.
  return done();
}

}  // namespace lumeno::testing
