// The menu bar's model, the menu-event and tray handlers, and the launch-at-log-on toggle.
#include "lib/app_menu.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lib/autostart_toggle.h"
#include "tray/tray_menu.h"

namespace lumeno {
namespace {

// Records what the handlers asked for, in order.
struct Recorder {
  std::vector<std::string> calls;
  // The callbacks capture this, so the Recorder must stay in place and outlive the MenuActions it
  // returned.
  MenuActions Actions(const std::string& version = "0.1.5") {
    MenuActions a;
    a.exit = [this](int code) { calls.push_back("exit " + std::to_string(code)); };
    a.emit = [this](const std::string& e, const std::string& p) {
      // Event and payload are joined by spaces, as in "emit menu-print null".
      calls.push_back("emit " + e + " " + p);
    };
    a.run_in_main_page = [this](const std::string& s) { calls.push_back("run " + s); };
    a.toggle_devtools = [this] { calls.push_back("devtools"); };
    a.show_main_window = [this] { calls.push_back("show"); };
    a.start_menu_update_check = [this] { calls.push_back("menu check"); };
    a.start_tray_update_check = [this] { calls.push_back("tray check"); };
    a.start_autostart_toggle = [this] { calls.push_back("autostart"); };
    a.version = version;
    return a;
  }
};

// Flattens the menu into title|text|id|accelerator rows, so one comparison covers order, wording,
// ids and shortcuts. A separator has three empty fields and shows up as "File|||". The kind of an
// entry is not part of its row.
TEST(AppMenuTest, HasFourSubmenusWithTheirEntriesIdsAndAccelerators) {
  std::vector<std::string> seen;
  for (const Submenu& sub : ApplicationMenu()) {
    for (const MenuEntry& e : sub.entries) {
      seen.push_back(sub.title + "|" + e.text + "|" + e.id + "|" + e.accelerator);
    }
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "File|Export Data|export_data|", "File|Print|print|CmdOrCtrl+P", "File|||",
                "File|Quit Lumeno|quit|CmdOrCtrl+Q", "Edit|Cut||", "Edit|Copy||", "Edit|Paste||",
                "Edit|Select All||", "View|Reload|reload|CmdOrCtrl+R",
                "View|Toggle DevTools|devtools|CmdOrCtrl+Shift+I",
                "Help|Check for Updates|check_updates|",
                "Help|Toggle Launch at Startup|toggle_autostart|", "Help|About Lumeno|about|"}));
  // Tray entries are reduced to text|id. The tray's update entry is "check_update", one letter
  // short of the menu bar's "check_updates"; that difference lets the handlers start different
  // checks.
  std::vector<std::string> tray;
  for (const MenuEntry& e : Tray().entries) tray.push_back(e.text + "|" + e.id);
  EXPECT_EQ(tray, (std::vector<std::string>{"Show Lumeno|show", "Check for Updates|check_update",
                                            "Quit|quit"}));
  EXPECT_EQ(Tray().tooltip, "Lumeno");
}

// Sends each id to HandleMenuEvent and then to HandleTrayMenuEvent with the same recorder. An id
// meant for one handler must leave the other silent, so a single call is expected; "quit" is acted
// on by both and gives "exit 0" twice. Unknown and empty ids must do nothing.
TEST(AppMenuTest, EveryEventGoesToBothHandlersWhichTellTheIdsApart) {
  // The comparison is by exact text, and nlohmann::json writes object keys in alphabetical order,
  // so "description" comes first here.
  const std::string about =
      R"({"description":"Billing, invoicing & accounting for Ghanaian businesses",)"
      R"("name":"Lumeno","version":"0.1.5"})";
  struct Case {
    const char* id;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"quit", {"exit 0", "exit 0"}},
      {"print", {"emit menu-print null"}},
      {"export_data", {"emit menu-export-data null"}},
      {"about", {"emit show-about " + about}},
      {"reload", {"run window.location.reload()"}},
      {"devtools", {"devtools"}},
      {"check_updates", {"menu check"}},
      {"toggle_autostart", {"autostart"}},
      {"show", {"show"}},
      {"check_update", {"tray check"}},
      {"unknown", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case keeps the calls of one id out of the next.
    Recorder r;
    const MenuActions actions = r.Actions();
    HandleMenuEvent(c.id, actions);
    HandleTrayMenuEvent(c.id, actions);
    EXPECT_EQ(r.calls, c.calls) << c.id;
  }
  EXPECT_EQ(nlohmann::json::parse(AboutPayload(""))["version"], "")
      << "no configured version: the empty text";
}

// An in-memory launch setting whose read and write results are chosen by the test. A default
// Status means success, so a case sets just the error it is about.
class FakeLaunch final : public LaunchAtLogon {
 public:
  bool enabled = false;
  Status read_error;
  Status write_error;
  bool IsEnabled() const override { return enabled; }
  Status Read(bool& out) const override {
    // Filled in even when an error is returned, so the caller has to judge by the status and not
    // by the value.
    out = enabled;
    return read_error;
  }
  Status Enable() override { return Set(true); }
  Status Disable() override { return Set(false); }

 private:
  Status Set(bool value) {
    // A failed write leaves the state as it was.
    if (write_error.ok()) enabled = value;
    return write_error;
  }
};

// Each case must produce exactly one diagnostic line, while the event list stays empty unless the
// flip succeeded. Starting from false, a successful toggle gives the line ending in "true" and one
// event holding true, the new state.
TEST(AutostartToggleTest, FlipsTheStateAndReportsOnlySuccess) {
  struct Case {
    const char* name;
    bool enabled;
    Status read_error;
    Status write_error;
    std::string line;
    std::vector<bool> events;
  };
  const Case cases[] = {
      {"off to on", false, {}, {}, "Autostart toggled to: true", {true}},
      {"on to off", true, {}, {}, "Autostart toggled to: false", {false}},
      {"unreadable",
       false,
       Status::Error("denied"),
       {},
       "Failed to check autostart status: denied",
       {}},
      {"unwritable",
       false,
       {},
       Status::Error("read-only"),
       "Failed to toggle autostart: read-only",
       {}},
  };
  for (const Case& c : cases) {
    FakeLaunch launch;
    launch.enabled = c.enabled;
    launch.read_error = c.read_error;
    launch.write_error = c.write_error;
    std::vector<std::string> lines;
    std::vector<bool> events;
    ToggleAutostart(
        launch, [&](const std::string& l) { lines.push_back(l); },
        [&](bool on) { events.push_back(on); });
    EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
  }
}

}  // namespace
}  // namespace lumeno
