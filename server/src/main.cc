// lumeno-server: parses the configuration and runs the service until SIGINT or SIGTERM.

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/config.h"
#include "common/log.h"

namespace {

// 1,000 keep-alive connections need more descriptors than the usual soft limit of 1,024.
void RaiseDescriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

}  // namespace

int main(int argc, char** argv) {
  lumeno::Config config;
  std::string error;
  std::string help;
  if (!lumeno::ParseConfig(argc, argv, &config, &error, &help)) {
    if (!help.empty()) {
      std::fputs(help.c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "lumeno-server: %s\n", error.c_str());
    return 2;
  }
  RaiseDescriptorLimit();
  return lumeno::RunApp(config);
}
