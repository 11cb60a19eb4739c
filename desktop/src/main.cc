// lumeno-desktop: the process entry. Builds the platform, runs the host, and ends with a
// fatal message on stderr when start-up fails (no window is left open then).
#include <cstdio>
#include <cstring>

#include "lib/content_lookup.h"
#include "lib/desktop_integration.h"
#include "lib/embedded_file.h"
#include "lib/host_app.h"
#include "lib/host_settings.h"
#include "lib/identity.h"
#include "lib/platform_factory.h"

int main(int argc, char** argv) {
  using namespace lumeno;  // NOLINT(google-build-using-namespace): entry point only
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", identity::kProductName, identity::kVersion);
      return 0;
    }
  }
  const HostSettings settings =
      ReadHostSettings(LUMENO_DEV_SERVER_BUILD != 0, LUMENO_SERVICE_URL, ProcessEnv,
                       {identity::kUpdateEndpoint, identity::kUpdatePublicKey});
  static const EmbeddedContent content(GeneratedContentTable());
  HostApp app(CreatePlatform(argc, argv, settings, content));
  AddDesktopIntegration(app, CreateUpdateServices(settings));
  if (const Status status = app.Run(); !status.ok()) {
    std::fprintf(stderr, "%s: fatal: %s\n", identity::kPackageName, status.message().c_str());
    return 1;
  }
  if (app.process().restart_requested()) RestartProcess(argv);
  return app.process().exit_code();
}
