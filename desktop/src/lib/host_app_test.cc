// Start-up order and failure handling against a recording shell.
#include "lib/host_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/desktop_integration.h"

namespace lumeno {
namespace {

// What the fakes saw, kept outside them because HostApp owns the shell and the opener. Each test
// declares it before the app, so it is destroyed after the app and the fakes' references stay
// valid. The stored handlers let a test play the part of a second launch or a clicked link once
// Run has returned.
struct Record {
  std::vector<std::string> calls;
  std::vector<std::string> opened;
  bool window_created = false;
  Shell::LaunchHandler on_launch;
  Shell::LaunchHandler on_second_launch;
  std::function<void(const std::string&)> open_link;
};

// Succeeds at each step and writes down the call, so the order of calls can be compared as a list
// of strings. Its Run returns as soon as the set-up is done instead of looping, which lets a test
// go on with the app still alive.
class FakeShell final : public Shell {
 public:
  explicit FakeShell(Record& r) : r_(r) {}
  Status InstallLinkOpener(std::function<void(const std::string&)> open) override {
    r_.calls.push_back("link opener");
    r_.open_link = std::move(open);
    return Status::Ok();
  }
  Status InstallDialogs() override { return Note("dialogs"); }
  Status InstallWindowState(WindowStateKeeper& /*keeper*/) override { return Note("window state"); }
  Status InstallSingleInstance(LaunchHandler on_launch, LaunchHandler on_second) override {
    r_.on_launch = std::move(on_launch);
    r_.on_second_launch = std::move(on_second);
    return Note("single instance");
  }
  Status InstallNotifications() override { return Note("notifications"); }
  Status InstallBridge(BridgeHandler /*handler*/) override { return Note("bridge"); }
  Status InstallTray(const TrayModel& /*tray*/) override { return Note("tray"); }
  Status InstallMenu(const std::vector<Submenu>& /*menu*/) override { return Note("menu"); }
  Status InstallMenuEvents(std::function<void(const std::string&)> /*on_event*/) override {
    return Note("menu events");
  }
  void RunInMainPage(const std::string& script) override { r_.calls.push_back("run " + script); }
  void ToggleDevTools() override { r_.calls.push_back("devtools"); }
  void EmitEvent(const std::string& name, const std::string& /*payload*/) override {
    r_.calls.push_back("event " + name);
  }
  void ShowMainWindow() override { r_.calls.push_back("show main window"); }
  void Quit() override { r_.calls.push_back("quit"); }
  // Like every shell: the window exists only after a successful set-up.
  Status Run(std::function<Status()> setup) override {
    // Noted before the set-up is called, so this entry divides the facilities' calls from those of
    // the set-up steps.
    r_.calls.push_back("run");
    if (Status s = setup(); !s.ok()) return s;
    r_.window_created = true;
    return Status::Ok();
  }

 private:
  Status Note(const char* what) {
    r_.calls.push_back(what);
    return Status::Ok();
  }
  Record& r_;
};

class FakeOpener final : public SystemOpener {
 public:
  explicit FakeOpener(Record& r) : r_(r) {}
  Status Open(const std::string& url) override {
    r_.opened.push_back(url);
    return Status::Ok();
  }

 private:
  Record& r_;
};

// Does nothing, but has to exist: the last facility fails when the backend is null.
class FakeAutostart final : public LaunchAtLogon {
 public:
  bool IsEnabled() const override { return false; }
  Status Enable() override { return Status::Ok(); }
  Status Disable() override { return Status::Ok(); }
};

// Fills in just what these tests reach. The save dialog, background runner, launcher, store key
// and post_to_main stay empty, so a test that needs one of them must set it first.
Platform MakePlatform(Record& r) {
  Platform p;
  p.shell = std::make_unique<FakeShell>(r);
  p.opener = std::make_unique<FakeOpener>(r);
  p.launch_at_logon = std::make_unique<FakeAutostart>();
  p.data_dir =
      std::filesystem::temp_directory_path() / ("lumeno-app-test-" + std::to_string(::getpid()));
  // Needed by each test that calls Run, since installing the bridge calls it and an empty
  // std::function would throw.
  p.make_temp_dir = [](std::filesystem::path& dir) {
    dir = std::filesystem::temp_directory_path();
    return Status::Ok();
  };
  return p;
}

TEST(HostAppTest, RegistersTheFacilitiesInTheirFixedOrder) {
  Record r;
  HostApp app(MakePlatform(r));
  ASSERT_TRUE(app.Run().ok());
  EXPECT_EQ(app.facilities(), (std::vector<std::string>{
                                  "link opener", "process control", "dialogs", "file system access",
                                  "window state", "single instance", "notifications",
                                  "key-value store", "deep links", "launch at log-on"}));
  // No set-up step was added, so "run" being last shows that the shell's loop starts after all the
  // facilities.
  EXPECT_EQ(r.calls.back(), "run");
  EXPECT_TRUE(r.window_created);
}

// The failing step sits between two that would succeed: the one before it must have run, the one
// after it must not. The message carries the step's name in front, which makes "no tray" into
// "tray: no tray".
TEST(HostAppTest, AFailedSetUpStepIsFatalAndOpensNoWindow) {
  Record r;
  HostApp app(MakePlatform(r));
  std::vector<std::string> ran;
  app.AddSetupStep("updater", [&] {
    ran.emplace_back("updater");
    return Status::Ok();
  });
  app.AddSetupStep("tray", [] { return Status::Error("no tray"); });
  app.AddSetupStep("menu", [&] {
    ran.emplace_back("menu");
    return Status::Ok();
  });
  const Status status = app.Run();
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "tray: no tray");
  EXPECT_EQ(ran, std::vector<std::string>{"updater"});
  EXPECT_FALSE(r.window_created);
}

TEST(HostAppTest, TheTrayThenTheMenuThenTheMenuEventsJoinTheSetUp) {
  Record r;
  HostApp app(MakePlatform(r));
  AddDesktopIntegration(app, {});  // no update endpoint: the start-up check only says so
  ASSERT_TRUE(app.Run().ok());
  const auto run = std::find(r.calls.begin(), r.calls.end(), "run");
  ASSERT_NE(run, r.calls.end());
  // Compares just the calls after "run", which leaves out those made while the facilities were
  // registered.
  EXPECT_EQ(std::vector<std::string>(run + 1, r.calls.end()),
            (std::vector<std::string>{"tray", "menu", "menu events"}));
  EXPECT_TRUE(r.window_created);
}

TEST(HostAppTest, ASecondLaunchOnlyShowsTheMainWindow) {
  Record r;
  HostApp app(MakePlatform(r));
  ASSERT_TRUE(app.Run().ok());
  // Drops the start-up calls, so the list holds just what the two handlers cause.
  r.calls.clear();
  // The first handler hands its arguments to the deep links and makes no shell call; the second
  // ignores them and shows the window. One entry in the list is therefore right for two launches.
  r.on_launch({"--ignored", "lumeno://invoice/7"});
  r.on_second_launch({"--ignored", "lumeno://invoice/7"});
  EXPECT_EQ(r.calls, std::vector<std::string>{"show main window"});
  EXPECT_EQ(app.deep_links().current(), "lumeno://invoice/7");
}

TEST(HostAppTest, TheLinkOpenerHandsOnlyAllowedAddressesToTheSystem) {
  Record r;
  HostApp app(MakePlatform(r));
  ASSERT_TRUE(app.Run().ok());
  // Two of the five addresses, file: and javascript:, must be held back; the other three must
  // reach the opener unchanged and in this order.
  for (const char* url : {"https://example.com/", "file:///etc/passwd", "javascript:alert(1)",
                          "mailto:a@example.com", "tel:+233200000000"}) {
    r.open_link(url);
  }
  EXPECT_EQ(r.opened, (std::vector<std::string>{"https://example.com/", "mailto:a@example.com",
                                                "tel:+233200000000"}));
}

TEST(HostAppTest, ProcessControlEndsTheLoopThroughTheShell) {
  Record r;
  HostApp app(MakePlatform(r));
  // Works without Run because the constructor already ties process control to the shell.
  app.process().Restart();
  EXPECT_TRUE(app.process().restart_requested());
  EXPECT_EQ(r.calls.back(), "quit");
}

}  // namespace
}  // namespace lumeno
