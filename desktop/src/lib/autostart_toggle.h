#pragma once

#include <functional>
#include <string>

#include "lib/shell.h"

namespace lumeno {

// The launch-at-log-on toggle (a background task): reads the state, flips it, writes a
// diagnostic line, and on success reports the new state (true: launches at log-on).
void ToggleAutostart(LaunchAtLogon& launch,
                     const std::function<void(const std::string&)>& diagnostic,
                     const std::function<void(bool enabled)>& changed);

}  // namespace lumeno
