#pragma once

#include "app/config.h"

namespace lumeno {

// Opens the storage, builds the services and the routes, listens and serves until stopped.
// Returns the process exit code.
int RunApp(const Config& config);

}  // namespace lumeno
