/*
 * Writes prefixed diagnostic lines to stderr, one at a time under a process-wide mutex.
 */
#include "common/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace lumeno {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

void Write(std::string_view prefix, std::string_view line) {
  std::string out;
  out.reserve(prefix.size() + line.size() + 1);
  // Joined with its newline before the lock is taken, so the lock covers just the write and the
  // flush.
  out.append(prefix).append(line).push_back('\n');
  std::lock_guard lock(LogMutex());
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void LogInfo(std::string_view line) { Write("lumeno-server: ", line); }
void LogError(std::string_view line) { Write("lumeno-server: error: ", line); }

}  // namespace lumeno
