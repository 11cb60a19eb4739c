// The native menu and tray driving the client, launch at log-on, and updates from a release
// server on loopback (HTTPS with a certificate only this test trusts, packages signed with a key
// made for the test). Run through run-under-xvfb.sh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "host_process.h"
#include "support/https_server.h"
#include "support/release_fixture.h"
#include "x_desktop.h"

namespace lumeno::testing {
namespace {

namespace fs = std::filesystem;

// An unset variable reads as empty, because a std::string must not be built from a null pointer.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Shared ground for the menu, tray and update tests: one host per Start, its window, and helpers
// that watch the page and the error output. Tests call Start first, then ListenInPage before the
// action whose events they want to see.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests create and delete files below HOME and the XDG folders, so they stop here unless
    // HOME is the wrapper script's test folder.
    ASSERT_NE(Env("HOME").find("lumeno-window-test"), std::string::npos)
        << "run through run-under-xvfb.sh";
  }

  // A test may call this again once the earlier host has ended. The new process is created before
  // the old HostProcess object is destroyed, so two hosts would overlap if the first were still
  // running.
  void Start(std::vector<std::pair<std::string, std::string>> env = {}, std::string program = {}) {
    env.emplace_back("LUMENO_STORE_KEY", "file");
    host_ = std::make_unique<HostProcess>(std::move(env), true, std::move(program));
    // WaitEvent returns null on time-out, which is not an object, so the assertion fails as well.
    ASSERT_TRUE(host_->WaitEvent("first-paint").is_object());
    ASSERT_TRUE(
        WaitUntil([] { return VisibleWindows("Lumeno").size() == 1; }, milliseconds(30000)));
    window_ = VisibleWindows("Lumeno").front();
  }

  // Records every host event the page hears, in window.__heard.
  void ListenInPage() {
    // The list lives in the page's window object, so events sent before this call are missing from
    // it and a reload of the page discards it.
    host_->Eval(R"(
      window.__heard = [];
      for (const name of ['menu-print', 'menu-export-data', 'show-about', 'autostart-changed',
                          'update-available', 'no-update-available']) {
        window.__LUMENO_HOST__.listen(name, (payload) => window.__heard.push([name, payload]));
      }
    )");
  }
  json Heard() { return host_->Eval("return window.__heard"); }

  bool PageShows(const std::string& text, milliseconds timeout = milliseconds(15000)) {
    return WaitUntil(
        [&] {
          // Dumping the text as JSON gives a quoted and escaped JavaScript string, so "You're on
          // the latest version" needs no care for its apostrophe. A null result from a failed Eval
          // does not equal true and counts as not shown.
          return host_->Eval("return document.body.innerText.includes(" + json(text).dump() +
                             ")") == true;
        },
        timeout);
  }

  // Waits for stderr to hold `line`; returns everything read.
  std::string WaitStderr(const std::string& line, milliseconds timeout = milliseconds(20000)) {
    // The pieces are joined in stderr_ because a line can arrive in two reads and ReadStderr hands
    // out each byte once. The search covers all output since the test began, so text that was
    // already seen matches at once. A time-out is not reported here, which is why callers search
    // the returned text again.
    WaitUntil(
        [&] {
          stderr_ += host_->ReadStderr();
          return stderr_.find(line) != std::string::npos;
        },
        timeout);
    return stderr_;
  }

  static void Shot(const std::string& name) {
    std::this_thread::sleep_for(milliseconds(1500));  // let the web view paint
    // Without a screenshot folder no picture is taken, but the pause above still applies.
    if (const std::string dir = Env("LUMENO_SCREENSHOT_DIR"); !dir.empty()) {
      fs::create_directories(dir);
      Screenshot(dir + "/" + name);
    }
  }

  std::unique_ptr<HostProcess> host_;
  std::string window_;
  std::string stderr_;
};

TEST_F(MenuTest, TheMenuBarAndTheTrayCarryTheirEntries) {
  Start();
  const json menus = host_->DescribeMenus();
  // Each menu is a title with its entries, and each entry a label with its shortcut, empty when it
  // has none; "-" stands for a separator. The whole structure is compared, so a moved, renamed or
  // added entry fails the test.
  EXPECT_EQ(menus["bar"], json::parse(R"([
    ["File", [["Export Data", ""], ["Print", "<Primary>p"], "-", ["Quit Lumeno", "<Primary>q"]]],
    ["Edit", [["Cut", "<Primary>x"], ["Copy", "<Primary>c"], ["Paste", "<Primary>v"],
              ["Select All", "<Primary>a"]]],
    ["View", [["Reload", "<Primary>r"], ["Toggle DevTools", "<Primary><Shift>i"]]],
    ["Help", [["Check for Updates", ""], ["Toggle Launch at Startup", ""], ["About Lumeno", ""]]]
  ])"));
  EXPECT_EQ(menus["tray"]["title"], "Lumeno");
  EXPECT_EQ(menus["tray"]["active"], true);
  // The tray names its icon by folder and base name, so the test joins the two with ".png" and
  // checks that the file is really there.
  EXPECT_TRUE(fs::exists(fs::path(menus["tray"]["iconThemePath"].get<std::string>()) /
                         (menus["tray"]["icon"].get<std::string>() + ".png")));
  EXPECT_EQ(menus["tray"]["menu"],
            json::parse(R"([["Show Lumeno", ""], ["Check for Updates", ""], ["Quit", ""]])"));

  // Open the File menu as a user would and keep a picture of it.
  const auto g = WindowGeometry(window_);
  ASSERT_TRUE(g);
  Click(window_, 18, 12);
  std::this_thread::sleep_for(milliseconds(800));
  Shot("menu.png");
  PressKey("Escape");
}

TEST_F(MenuTest, KeysAndEntriesSendTheirEventsToThePage) {
  Start();
  ListenInPage();
  Activate(window_);
  // The keyboard focus goes to the page itself, so the test also shows that the shortcut works
  // while the web view has the focus.
  host_->Eval("document.body.focus(); return true");
  PressKey("ctrl+p");
  // The key press takes a different route from the menu commands below, which go through the
  // control pipe. Waiting for its event first fixes the order of the list compared at the end.
  ASSERT_TRUE(WaitUntil([&] { return Heard().size() == 1; })) << "Ctrl+P sends menu-print";
  host_->ActivateMenu({"File", "Export Data"});
  host_->ActivateMenu({"Help", "About Lumeno"});
  host_->ActivateMenu({"Tray", "Show Lumeno"});  // no event: the window is shown
  ASSERT_TRUE(WaitUntil([&] { return Heard().size() == 3; }));
  EXPECT_EQ(Heard(), json::parse(R"([["menu-print", null], ["menu-export-data", null],
    ["show-about", {"name": "Lumeno", "version": "0.1.5",
                    "description": "Billing, invoicing & accounting for Ghanaian businesses"}]])"));
}

// WaitExit tells a clean end from the other outcomes: a crash would give 128 or more and a hang
// -1, so comparing with 0 rules out both.
TEST_F(MenuTest, QuitFromTheFileMenuOrTheTrayEndsWithZeroAndKeepsTheWindow) {
  const fs::path state =
      fs::path(Env("XDG_DATA_HOME")) / "com.lumeno.desktop" / ".window-state.json";
  Start();
  Activate(window_);
  PressKey("ctrl+q");
  EXPECT_EQ(host_->WaitExit(), 0);
  EXPECT_TRUE(fs::exists(state)) << "the window's placement was saved";
  // Without this, the file left by the first run would satisfy the last check even if the tray's
  // Quit saved nothing.
  fs::remove(state);

  Start();
  host_->ActivateMenu({"Tray", "Quit"});
  EXPECT_EQ(host_->WaitExit(), 0);
  EXPECT_TRUE(fs::exists(state));
}

TEST_F(MenuTest, TheAutostartToggleWritesAndRemovesTheEntry) {
  const fs::path entry =
      fs::path(Env("XDG_CONFIG_HOME")) / "autostart" / "com.lumeno.desktop.desktop";
  // The toggle flips the present state, so the expected true and then false hold only when no
  // entry exists at the start.
  ASSERT_FALSE(fs::exists(entry));
  Start();
  ListenInPage();
  host_->ActivateMenu({"Help", "Toggle Launch at Startup"});
  // The event is awaited before the file is looked at, since the command's answer alone is not
  // taken as proof that the toggle is complete.
  ASSERT_TRUE(WaitUntil([&] { return Heard().size() == 1; }));
  EXPECT_TRUE(fs::exists(entry));
  EXPECT_NE(WaitStderr("Autostart toggled to: true").find("Autostart toggled to: true"),
            std::string::npos);
  host_->ActivateMenu({"Help", "Toggle Launch at Startup"});
  ASSERT_TRUE(WaitUntil([&] { return Heard().size() == 2; }));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(Heard(), json::parse(R"([["autostart-changed", true], ["autostart-changed", false]])"));
}

// A release server offering versions of the host, and the host signed in to a company so that
// the client's frame (banner, notifications) is on screen.
class UpdateTest : public MenuTest {
 protected:
  // Prepares everything the host needs but does not start it, so that a test can choose its offer
  // first. The server, the key and the program copy all live below the test's HOME.
  void SetUp() override {
    MenuTest::SetUp();
    home_ = Env("HOME");
    server_ = std::make_unique<HttpsServer>(home_ / "release-server");
    ASSERT_TRUE(server_->error().empty()) << server_->error();
    key_ = std::make_unique<SigningKey>(home_ / "release-keys");
    ASSERT_TRUE(key_->error().empty()) << key_->error();
    // The host runs from a copy, which an install replaces.
    program_ = home_ / "bin" / "lumeno-desktop";
    fs::create_directories(program_.parent_path());
    // Overwriting matters because an earlier test may have installed another program at this path;
    // each test begins with the built host again.
    fs::copy_file(LUMENO_DESKTOP_BIN, program_, fs::copy_options::overwrite_existing);
    const fs::path folder = fs::path(Env("XDG_DATA_HOME")) / "com.lumeno.desktop";
    fs::create_directories(folder);
    // The outer object is what the client would have saved after a sign-in. json::array is spelled
    // out for the companies so that the braces cannot be read as another kind of value; it holds
    // one object.
    const json state = {
        {"state",
         {{"user",
           {{"id", "u1"}, {"fullName", "Ama"}, {"email", nullptr}, {"phoneNumber", "0241234567"}}},
          {"accessToken", "access-1"},
          {"refreshToken", "refresh-1"},
          {"isAuthenticated", true},
          {"selectedCompanyId", "c1"},
          {"companies", json::array({{{"id", "c1"}, {"name", "Shop One"}, {"role", "Owner"}}})}}},
        {"version", 0}};
    // The state is JSON inside JSON: it is dumped to text first and stored as the string value of
    // "auth-storage", so its quotes appear escaped in the file.
    WriteFile(folder / "secure-store.json", json{{"auth-storage", state.dump()}}.dump());
  }

  // Offers `version` of a package whose signature is made over `signed_file`.
  void Offer(const std::string& version, const std::string& package, const fs::path& signed_file) {
    server_->Serve("/pkg", package);
    server_->Serve(
        "/linux/x86_64/latest.json",
        json{{"version", version},
             {"notes", "test"},
             {"pub_date", "2026-12-01T10:00:00Z"},
             {"platforms",
              {{"linux-x86_64",
                {{"url", server_->Url("/pkg")}, {"signature", key_->Sign(signed_file)}}}}}}
            .dump());
  }

  // Runs the copy in program_ rather than the built binary, so an install replaces only the copy.
  // The address, the public key and the certificate file all come from this fixture's own server
  // and key.
  void StartUpdatable() {
    Start({{"LUMENO_UPDATE_ENDPOINT", server_->Url("/linux/x86_64/latest.json")},
           {"LUMENO_UPDATE_PUBKEY", key_->public_key_setting()},
           {"LUMENO_UPDATE_CA_FILE", server_->ca_file().string()}},
          program_.string());
  }

  // Into the frame; past the first-download screen when it waits (the service is not running).
  void EnterFrame() {
    const std::string in_frame = "Sales (This Month)";  // the dashboard
    ASSERT_TRUE(WaitUntil(
        [&] {
          // This is repeated in every round because the screen may appear late. The "?." makes a
          // missing button a no-op, and the explicit return gives Eval a plain value.
          host_->Eval(
              "[...document.querySelectorAll('button')].find((b) => b.textContent.includes("
              "'Continue without sync'))?.click(); return true");
          return host_->Eval("return document.body.innerText.includes(" + json(in_frame).dump() +
                             ")") == true;
        },
        milliseconds(60000)))
        << host_->Eval("return location.pathname + ': ' + document.body.innerText");
  }

  fs::path home_;
  fs::path program_;
  std::unique_ptr<HttpsServer> server_;
  std::unique_ptr<SigningKey> key_;
};

TEST_F(UpdateTest, ANewerVersionIsOfferedAndABadSignatureChangesNothing) {
  const fs::path evil = home_ / "evil";
  const fs::path good = home_ / "good";
  WriteFile(evil, "#!/bin/sh\necho evil\n");
  WriteFile(good, "#!/bin/sh\necho good\n");
  // The signature is genuine but belongs to the other file, so the refusal must come from
  // comparing it with the downloaded package.
  Offer("0.2.0", ReadFile(evil), good);  // the package is not the one signed
  const std::string before = ReadFile(program_);
  StartUpdatable();
  // This is the check made at start-up; waiting for it lets the host finish that before the menu
  // asks for another.
  EXPECT_NE(WaitStderr("Update available: 0.1.5 -> 0.2.0").find("Update available: 0.1.5 -> 0.2.0"),
            std::string::npos);
  EnterFrame();
  host_->ActivateMenu({"Tray", "Check for Updates"});
  ASSERT_TRUE(PageShows("A new version (0.2.0) is available."));
  Shot("update-banner.png");
  host_->Eval(
      "[...document.querySelectorAll('button')].find((b) => b.textContent.includes("
      "'Update now')).click(); return true");
  EXPECT_TRUE(
      PageShows("Update failed: Update install failed: the signature does not match the package"));
  Shot("update-failed.png");
  EXPECT_TRUE(ReadFile(program_) == before) << "the program was left unchanged";
  EXPECT_EQ(fs::directory_iterator(program_.parent_path()) == fs::directory_iterator(), false);
  // The count covers the program's whole folder: 1 means just the program, while a leftover
  // download or backup would make it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(program_.parent_path()), fs::directory_iterator()),
            1)
      << "nothing was left beside the program";
}

TEST_F(UpdateTest, TheClientReactsToTheMenuAndTrayChecks) {
  const fs::path good = home_ / "good";
  WriteFile(good, "#!/bin/sh\n");
  // The offer is validly signed and has the host's own version, 0.1.5, so only the version
  // comparison can turn it down.
  Offer("0.1.5", ReadFile(good), good);
  StartUpdatable();
  EXPECT_NE(WaitStderr("No update available").find("No update available"), std::string::npos);
  EnterFrame();
  host_->ActivateMenu({"Help", "Check for Updates"});
  EXPECT_TRUE(PageShows("You're on the latest version"));
  host_->ActivateMenu({"Help", "About Lumeno"});
  EXPECT_TRUE(PageShows("0.1.5"));
  host_->ActivateMenu({"Help", "Toggle Launch at Startup"});
  EXPECT_TRUE(PageShows("Lumeno will now launch at startup"));
  // The second toggle checks the other message and also takes the autostart entry away again,
  // which the autostart test needs to be absent when it begins.
  host_->ActivateMenu({"Help", "Toggle Launch at Startup"});
  EXPECT_TRUE(PageShows("Lumeno will no longer launch at startup"));
}

TEST_F(UpdateTest, AVerifiedPackageIsInstalledAndTheHostRestartsIntoIt) {
  const fs::path marker = home_ / "restarted";
  const fs::path next = home_ / "next";
  // The "new version": a program that notes its start and ends.
  WriteFile(next, "#!/bin/sh\necho started > '" + marker.string() + "'\n");
  Offer("0.2.0", ReadFile(next), next);
  StartUpdatable();
  ListenInPage();
  host_->ActivateMenu({"Help", "Check for Updates"});
  // The event shows that the check is over and the update is known before the page asks for the
  // install.
  ASSERT_TRUE(WaitUntil([&] { return Heard().size() == 1; }));
  // The promise from invoke is deliberately not returned: Eval gets its answer at once instead of
  // waiting on an install that ends the host.
  host_->Eval("window.__LUMENO_HOST__.invoke('install_update', {}); return true");
  EXPECT_EQ(host_->WaitExit(milliseconds(30000)), 0);
  EXPECT_EQ(ReadFile(program_), ReadFile(next));
  // The marker is read right after WaitExit, so the new program must have done its work by the
  // time the watched process is gone.
  EXPECT_EQ(ReadFile(marker), "started\n") << "the host restarted into the new program";
}

TEST_F(UpdateTest, AnUnreachableServerOnlyWritesTheDiagnostic) {
  server_.reset();  // nobody listens on its port any more
  // This server only supplies a certificate file for the settings below; the endpoint names port
  // 1, where the connection is expected to fail. No program is passed to Start, so the built host
  // runs directly, as nothing gets installed here.
  server_ = std::make_unique<HttpsServer>(home_ / "other-server");
  Start({{"LUMENO_UPDATE_ENDPOINT", "https://127.0.0.1:1/linux/x86_64/latest.json"},
         {"LUMENO_UPDATE_PUBKEY", key_->public_key_setting()},
         {"LUMENO_UPDATE_CA_FILE", server_->ca_file().string()}});
  ListenInPage();
  EXPECT_NE(WaitStderr("Update check failed: ").find("Update check failed: "), std::string::npos);
  host_->ActivateMenu({"Help", "Check for Updates"});
  WaitStderr("Update check failed: Couldn't connect");
  // An event that must not come cannot be waited for, so a stray one gets half a second to reach
  // the page before the list is compared with an empty one.
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(Heard(), json::array()) << "the client hears nothing of a failed check";
}

}  // namespace
}  // namespace lumeno::testing
