/*
 * Flips launch-at-log-on by reading, writing and then reporting; a failure at either of the first
 * two steps writes its own line and returns before changed is called.
 */
#include "lib/autostart_toggle.h"

namespace lumeno {

void ToggleAutostart(LaunchAtLogon& launch,
                     const std::function<void(const std::string&)>& diagnostic,
                     const std::function<void(bool enabled)>& changed) {
  bool enabled = false;
  if (const Status read = launch.Read(enabled); !read.ok()) {
    diagnostic("Failed to check autostart status: " + read.message());
    return;
  }
  const Status toggled = enabled ? launch.Disable() : launch.Enable();
  if (!toggled.ok()) {
    diagnostic("Failed to toggle autostart: " + toggled.message());
    return;
  }
  // enabled still holds the state read before the flip, so the new state is its negation.
  diagnostic(std::string("Autostart toggled to: ") + (enabled ? "false" : "true"));
  changed(!enabled);
}

}  // namespace lumeno
