// lumeno-desktop-bench: the host's start-up and memory figures for docs/benchmarks.md.
// Run: desktop/tests/window/run-under-xvfb.sh build/desktop/tests/window/lumeno-desktop-bench
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host_process.h"

namespace fs = std::filesystem;
using lumeno::testing::HostProcess;

namespace {

// Odd, so that index kRuns / 2 is the true median: 5 / 2 = 2, the third of five sorted times.
constexpr int kRuns = 5;

// Resident memory in KiB of `pid` and, separately, of all its descendants (the web view's
// processes).
std::pair<long, long> ResidentKiB(pid_t pid) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, long> rss;
  // Both maps are filled before any parent is followed, since a child may be listed before its
  // parent. A process gone before its status file is opened gives no lines and so adds no entry.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    const pid_t self = std::stoi(name);
    for (std::string line; std::getline(status, line);) {
      std::istringstream fields(line);
      std::string key;
      long value = 0;
      fields >> key >> value;
      if (key == "PPid:") parent[self] = static_cast<pid_t>(value);
      if (key == "VmRSS:") rss[self] = value;
    }
  }
  long children = 0;
  for (const auto& [child, unused] : rss) {
    // Walks up from each process to see whether pid is an ancestor. If 100 started 120 and 120
    // started 130, both count for pid 100, while 100 itself does not, as the walk begins at its
    // parent. An unknown id reads as parent 0, which ends the walk.
    for (pid_t p = parent[child]; p > 1; p = parent[p]) {
      if (p == pid) {
        // VmRSS counts shared pages in each process that maps them, so this sum can exceed the
        // memory really in use.
        children += rss[child];
        break;
      }
    }
  }
  return {rss[pid], children};
}

}  // namespace

int main() {
  std::vector<double> paints;
  long host_kib = 0;
  long children_kib = 0;
  for (int run = 0; run < kRuns; ++run) {
    HostProcess host;
    const auto paint = host.WaitEvent("first-paint");
    // One launch without a paint event ends the benchmark with exit code 1, so no median is
    // printed from fewer runs.
    if (!paint.is_object()) return 1;
    paints.push_back(paint["hostMs"].get<double>());
    // Launch times come from all runs, memory from the last one alone.
    if (run == kRuns - 1) {
      std::this_thread::sleep_for(std::chrono::seconds(5));  // idle with the page loaded
      std::tie(host_kib, children_kib) = ResidentKiB(host.pid());
    }
  }
  std::sort(paints.begin(), paints.end());
  std::printf("launch to first paint (median of %d, ms): %.0f (min %.0f, max %.0f)\n", kRuns,
              paints[kRuns / 2], paints.front(), paints.back());
  std::printf("executable size (bytes): %ju\n",
              static_cast<std::uintmax_t>(fs::file_size(LUMENO_DESKTOP_BIN)));
  std::printf(
      "resident memory, idle with the page loaded (MiB): host %.1f, web view processes %.1f\n",
      static_cast<double>(host_kib) / 1024.0, static_cast<double>(children_kib) / 1024.0);
  return 0;
}
