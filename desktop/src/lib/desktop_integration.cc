/*
 * Connects the menus, the tray and the updater to the host. AddDesktopIntegration mostly fills in
 * handlers and queues set-up steps, which run later inside HostApp::Run. The handlers share one
 * Integration, kept alive by the steps that capture it. Update checks and the autostart toggle
 * leave the main thread on detached threads, and their events come back through post_to_main.
 */
#include "lib/desktop_integration.h"

#include <cstdio>
#include <thread>
#include <utility>

#include "lib/app_menu.h"
#include "lib/autostart_toggle.h"
#include "lib/identity.h"
#include "tray/tray_menu.h"
#include "updater/update_checks.h"

namespace lumeno {
namespace {

void Diagnostic(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// A task off the main thread. Tasks share nothing but what they capture by value.
void RunInBackground(std::function<void()> task) { std::thread(std::move(task)).detach(); }

struct Integration {
  HostApp* app;
  UpdateServices services;
  MenuActions actions;

  // The closure copies the settings and the shared HTTP client, so a check on a detached thread
  // does not depend on this object's lifetime.
  updater::MakeUpdater Maker() const {
    return [settings = services.settings, http = services.http](Status& error) {
      return updater::Updater::Make(settings, http, error);
    };
  }

  // Events from background tasks are sent from the main thread, where the host is alive
  // whenever a posted task runs.
  updater::CheckReport Report() const {
    // The background thread just carries the host pointer along; it is dereferenced inside the
    // posted task. The post function is copied so that it can be called without touching the host.
    HostApp* host = app;
    return {Diagnostic, [host, post = app->post_to_main()](const std::string& event,
                                                           const std::string& payload) {
              post([host, event, payload] { host->EmitEvent(event, payload); });
            }};
  }

  void StartCheck(updater::CheckKind kind) const {
    RunInBackground(
        [kind, make = Maker(), report = Report()] { updater::RunCheck(kind, make, report); });
  }
};

}  // namespace

void AddDesktopIntegration(HostApp& app, UpdateServices services) {
  auto state = std::make_shared<Integration>();
  state->app = &app;
  state->services = std::move(services);
  // The actions are stored inside the state, so capturing the shared pointer in them would make
  // the state own itself and never be freed.
  Integration* self = state.get();
  MenuActions& a = state->actions;
  a.exit = [&app](int code) { app.process().Exit(code); };
  a.emit = [&app](const std::string& event, const std::string& payload) {
    app.EmitEvent(event, payload);
  };
  a.run_in_main_page = [&app](const std::string& script) { app.shell().RunInMainPage(script); };
  a.toggle_devtools = [&app] { app.shell().ToggleDevTools(); };
  a.show_main_window = [&app] { app.shell().ShowMainWindow(); };
  a.start_menu_update_check = [self] { self->StartCheck(updater::CheckKind::kMenu); };
  a.start_tray_update_check = [self] { self->StartCheck(updater::CheckKind::kTray); };
  a.start_autostart_toggle = [&app] {
    RunInBackground([&app, launch = &app.launch_at_logon(), post = app.post_to_main()] {
      ToggleAutostart(*launch, Diagnostic, [&app, &post](bool enabled) {
        post([&app, enabled] { app.EmitEvent("autostart-changed", enabled ? "true" : "false"); });
      });
    });
  };
  a.version = identity::kVersion;

  app.AddSetupStep("tray", [&app] { return app.shell().InstallTray(Tray()); });
  app.AddSetupStep("menu", [&app] { return app.shell().InstallMenu(ApplicationMenu()); });
  // Capturing the shared pointer by value here, and again in the event handler, keeps the actions
  // alive after this function returns.
  app.AddSetupStep("menu events", [&app, state] {
    return app.shell().InstallMenuEvents([state](const std::string& id) {
      // Both handlers hear every event; the ids keep them apart ("quit" is known to both).
      HandleMenuEvent(id, state->actions);
      HandleTrayMenuEvent(id, state->actions);
    });
  });
  app.AddSetupStep("update check", [state] {
    state->StartCheck(updater::CheckKind::kStartup);
    return Status::Ok();
  });
  // This has to happen before Run, because the bridge copies both functions while the facilities
  // are registered.
  app.SetUpdateInstaller(
      [make = state->Maker(), installer = state->services.installer] {
        return updater::InstallUpdate(make, *installer);
      },
      [&app] { app.process().Restart(); });
}

}  // namespace lumeno
