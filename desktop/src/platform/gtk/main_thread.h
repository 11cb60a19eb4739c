#pragma once

#include <functional>

namespace lumeno::gtk {

// The one way to run GTK work from any thread: queues `task` on the default main context and
// returns (called on the main thread itself, it runs `task` at once). Exceptions never leave `task`
// (one thrown is reported on stderr and dropped, since it must not cross a GLib callback).
void RunOnMainThread(std::function<void()> task);

}  // namespace lumeno::gtk
