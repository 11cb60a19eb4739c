/*
 * Gathers the host's facilities and runs them as one GtkApplication. Most Install methods just
 * store a callback, pointer or flag, which CreateMainWindow later turns into the window's options,
 * so they have to run before it. Run enters the main loop: the startup signal runs the set-up, the
 * command-line signal creates the window, and shutdown saves and destroys it. Set-up failure is
 * kept in failure_ and returned once the loop has ended.
 */
#include "platform/gtk/gtk_shell.h"

#include <glib-unix.h>
#include <webkit2/webkit2.h>

#include <csignal>

#include "lib/content_policy.h"
#include "lib/identity.h"
#include "platform/gtk/content_scheme.h"
#include "platform/gtk/notifications.h"

namespace lumeno::gtk {
namespace {

constexpr const char* kIconPath = "/logos/icon/icon-primary.png";

std::vector<std::string> Arguments(GApplicationCommandLine* command_line) {
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
  // Skips the program name, so {"app", "file"} gives {"file"}, and an empty list stays empty. The
  // strings are copied before g_strfreev releases the originals.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  g_strfreev(argv);
  return args;
}

}  // namespace

GtkShell::GtkShell(int argc, char** argv, HostSettings settings, const EmbeddedContent& content)
    : argc_(argc), argv_(argv), settings_(std::move(settings)), content_(content) {}

GtkShell::~GtkShell() = default;

Status GtkShell::InstallLinkOpener(std::function<void(const std::string& url)> open) {
  open_link_ = std::move(open);
  return Status::Ok();
}

Status GtkShell::InstallDialogs() {
  dialogs_ = true;
  return Status::Ok();
}

Status GtkShell::InstallWindowState(WindowStateKeeper& keeper) {
  // The keeper is held by address and used until shutdown, so it must live at least that long.
  keeper_ = &keeper;
  return Status::Ok();
}

Status GtkShell::InstallSingleInstance(LaunchHandler on_launch, LaunchHandler on_second_launch) {
  single_instance_ = true;
  on_launch_ = std::move(on_launch);
  on_second_launch_ = std::move(on_second_launch);
  return Status::Ok();
}

Status GtkShell::InstallNotifications() {
  notifications_ = true;
  return Status::Ok();
}

Status GtkShell::InstallBridge(BridgeHandler handler) {
  // Every grant names the main window only; this shell has no other page.
  bridge_ = [handler = std::move(handler)](const std::string& page_url, const std::string& message,
                                           std::function<void(const std::string&)> reply) {
    handler("main", page_url, message, std::move(reply));
  };
  return Status::Ok();
}

Status GtkShell::InstallTray(const TrayModel& tray) {
  // A missing icon does not stop the tray: Create then gets an empty string in place of the image
  // bytes.
  const auto icon = content_.Contains(tray.icon) ? content_.Fetch(tray.icon) : std::nullopt;
  GChars cache(g_build_filename(g_get_user_cache_dir(), identity::kIdentifier, "icons", nullptr));
  auto created = std::make_unique<AppIndicatorTray>();
  if (Status s =
          created->Create(tray, icon ? icon->bytes : std::string(), cache.get(), &on_menu_event_);
      !s.ok()) {
    return s;
  }
  // The tray is stored only after Create has succeeded, so a failure leaves tray_ as it was.
  tray_ = std::move(created);
  return Status::Ok();
}

Status GtkShell::InstallMenu(const std::vector<Submenu>& menu) {
  // A menu that CheckMenu rejects is never stored, and the window is then built without a menu bar
  // for it.
  if (Status s = CheckMenu(menu); !s.ok()) return s;
  menu_ = menu;
  has_menu_ = true;
  return Status::Ok();
}

Status GtkShell::InstallMenuEvents(std::function<void(const std::string& id)> on_event) {
  on_menu_event_ = std::move(on_event);
  return Status::Ok();
}

void GtkShell::RunInMainPage(const std::string& script) {
  // Before the window exists the script is dropped, not queued.
  if (window_) window_->RunScript(script);
}

void GtkShell::ToggleDevTools() {
  if (window_) window_->ToggleDevTools();
}

// Returns true when the command is one of these two, even if carrying it out failed; the outcome
// is in reply as "ok" or "error". False means that the command is not known here and reply is
// untouched.
bool GtkShell::TestCommand(const nlohmann::json& command, nlohmann::json& reply) {
  const std::string cmd = command.value("cmd", "");
  if (cmd == "describe-menus") {
    GtkMenuShell* bar = window_ ? window_->menu_bar() : nullptr;
    // A bar or tray that does not exist is reported as JSON null.
    reply["ok"] = {{"bar", bar != nullptr ? DescribeMenuBar(bar) : nlohmann::json()},
                   {"tray", tray_ ? tray_->Describe() : nlohmann::json()}};
    return true;
  }
  if (cmd != "menu-activate") return false;
  std::vector<std::string> path;
  for (const auto& part : command.value("path", nlohmann::json::array())) {
    if (part.is_string()) path.push_back(part.get<std::string>());
  }
  GtkMenuItem* item = nullptr;
  // A leading "Tray" selects the tray and is cut off before the search, so ["Tray", "Quit"] looks
  // for ["Quit"] in the tray's menu. Other paths are looked up whole in the menu bar.
  if (!path.empty() && path.front() == "Tray") {
    item = tray_ ? FindMenuItem(tray_->menu(), {path.begin() + 1, path.end()}) : nullptr;
  } else if (window_) {
    item = FindMenuItem(window_->menu_bar(), path);
  }
  if (item == nullptr) {
    reply["error"] = "no such menu entry";
  } else {
    gtk_menu_item_activate(item);
    reply["ok"] = true;
  }
  return true;
}

void GtkShell::EmitEvent(const std::string& name, const std::string& payload_json) {
  // The window object outlives its GTK widgets, so the view is checked as well. Without a bridge
  // the page has no script to receive events, and the event is dropped.
  if (window_ && window_->view() != nullptr && bridge_) {
    DeliverEvent(window_->view(), name, payload_json);
  }
}

void GtkShell::ShowMainWindow() {
  if (window_) window_->Present();
}

void GtkShell::Quit() {
  // The state is saved while the window is still there. Quitting then ends the main loop and leads
  // to OnShutdown.
  if (window_) window_->SaveState();
  if (app_) g_application_quit(G_APPLICATION(app_.get()));
}

Status GtkShell::Run(std::function<Status()> setup) {
  // gtk_init would end the process when no display can be opened; the check variant lets the
  // caller report the error.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return Status::Error("cannot open a display (DISPLAY or WAYLAND_DISPLAY)");
  }
  setup_ = std::move(setup);
  auto flags = G_APPLICATION_HANDLES_COMMAND_LINE;
  // Without the single-instance facility each launch has to be its own primary instance instead of
  // handing its arguments to a running one. The flag is read here, before the set-up runs, so
  // InstallSingleInstance has an effect only before Run.
  if (!single_instance_) flags = static_cast<GApplicationFlags>(flags | G_APPLICATION_NON_UNIQUE);
  app_ = GObjectPtr<GtkApplication>::Adopt(gtk_application_new(identity::kIdentifier, flags));
  g_signal_connect(app_.get(), "startup", G_CALLBACK(OnStartup), this);
  g_signal_connect(app_.get(), "command-line", G_CALLBACK(OnCommandLine), this);
  g_signal_connect(app_.get(), "shutdown", G_CALLBACK(OnShutdown), this);
  const int code = g_application_run(G_APPLICATION(app_.get()), argc_, argv_);
  // The window goes first because its load events can call on_test_event_, which uses
  // test_control_. The application goes last, after the objects built on it.
  window_.reset();
  tray_.reset();
  test_control_.reset();
  app_.Reset();
  // A failed set-up also makes OnCommandLine return 1, so this check comes first; otherwise the
  // caller would get "ended with status 1" in place of the real reason.
  if (!failure_.ok()) return failure_;
  if (code != 0) return Status::Error("the application ended with status " + std::to_string(code));
  return Status::Ok();
}

void GtkShell::OnStartup(GApplication* /*app*/, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  // GApplication emits startup in the primary instance only, so a second launch that forwards its
  // arguments does not run the set-up.
  shell->failure_ = shell->setup_();
  if (!shell->failure_.ok()) return;
  shell->started_ = true;
  // GLib calls OnQuitSignal from the main loop, not from inside the signal handler, so it can use
  // GTK.
  g_unix_signal_add(SIGTERM, OnQuitSignal, shell);
  g_unix_signal_add(SIGINT, OnQuitSignal, shell);
  if (shell->settings_.test_control) {
    shell->test_control_ = std::make_unique<TestControl>(
        [shell]() { return shell->window_ ? shell->window_->view() : nullptr; },
        [shell](const std::string& name, const std::string& payload) {
          shell->EmitEvent(name, payload);
        },
        [shell](const nlohmann::json& command, nlohmann::json& reply) {
          return shell->TestCommand(command, reply);
        });
    // Has to be set before CreateMainWindow, which passes its address to the window. The order
    // holds because startup comes before command-line.
    shell->on_test_event_ = [shell](const std::string& event) {
      shell->test_control_->EmitPageEvent(event);
    };
  }
}

int GtkShell::OnCommandLine(GApplication* /*app*/, GApplicationCommandLine* command_line,
                            gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  if (!shell->started_) return 1;  // set-up failed: no window
  const auto args = Arguments(command_line);
  // Runs for the first launch and for forwarded ones. A forwarded launch then calls
  // on_second_launch_ as well and creates no window.
  if (shell->on_launch_) shell->on_launch_(args);
  if (g_application_command_line_get_is_remote(command_line) != FALSE) {
    if (shell->on_second_launch_) shell->on_second_launch_(args);
    return 0;
  }
  if (!shell->window_) shell->CreateMainWindow();
  return 0;
}

void GtkShell::OnShutdown(GApplication* /*app*/, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  if (shell->window_) {
    // Saving comes before Destroy because it reads the geometry from the live window. If the user
    // has already closed it, the keeper's last state is written again.
    shell->window_->SaveState();
    shell->window_->Destroy();
  } else if (shell->keeper_ != nullptr && shell->started_) {
    (void)shell->keeper_->Save();
  }
}

gboolean GtkShell::OnQuitSignal(gpointer self) {
  static_cast<GtkShell*>(self)->Quit();
  // Keeps the source installed, so a repeated signal comes here again instead of ending the
  // process at once.
  return G_SOURCE_CONTINUE;
}

void GtkShell::CreateMainWindow() {
  WebKitWebContext* context = webkit_web_context_get_default();
  // With a development server the pages do not come from the embedded content, so the scheme is
  // not registered.
  if (!settings_.dev_server) {
    RegisterContentScheme(context, content_, ContentSecurityPolicy(settings_.service_url));
  }
  if (notifications_) AllowNotificationsFrom(context, settings_.start_url.c_str());
  MainWindowOptions options;
  options.app = app_.get();
  options.context = context;
  options.start_url = settings_.start_url;
  if (content_.Contains(kIconPath)) {
    if (auto icon = content_.Fetch(kIconPath)) options.icon_png = std::move(icon->bytes);
  }
  options.keeper = keeper_;
  // The options carry addresses of members, and a null pointer tells the window that the facility
  // is absent. The members must stay in place while the window exists.
  options.open_link = open_link_ ? &open_link_ : nullptr;
  options.dialogs = dialogs_;
  options.notifications = notifications_;
  options.test_events = test_control_ != nullptr;
  options.on_test_event = test_control_ ? &on_test_event_ : nullptr;
  options.bridge = bridge_ ? &bridge_ : nullptr;
  options.menu = has_menu_ ? &menu_ : nullptr;
  options.on_menu_event = &on_menu_event_;
  window_ = std::make_unique<MainWindow>(std::move(options));
}

}  // namespace lumeno::gtk
