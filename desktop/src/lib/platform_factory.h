#pragma once

#include "lib/content_lookup.h"
#include "lib/desktop_integration.h"
#include "lib/host_app.h"
#include "lib/host_settings.h"

namespace lumeno {

// Builds the platform objects of the backend this executable was compiled with (one
// implementation per backend, for example src/platform/gtk/platform_gtk.cc). `content` must
// outlive the returned objects.
Platform CreatePlatform(int argc, char** argv, const HostSettings& settings,
                        const EmbeddedContent& content);

// The updater's network client and installer for this platform.
UpdateServices CreateUpdateServices(const HostSettings& settings);

// Replaces the process with a fresh start of the executable (process control's restart).
void RestartProcess(char** argv);

}  // namespace lumeno
