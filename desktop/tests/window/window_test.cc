// Tier 2: the real host window under Xvfb with openbox (run through run-under-xvfb.sh, which
// gives every test its own D-Bus session, display, HOME and XDG folders).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "host_process.h"
#include "x_desktop.h"

namespace lumeno::testing {
namespace {

namespace fs = std::filesystem;
constexpr int kScreenWidth = 1920;  // run-under-xvfb.sh's screen
constexpr int kScreenHeight = 1080;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Each test calls Start, which sets window_ to the id of the host's window; the X helpers and
// SettledGeometry then act on that id. A second Start in the same test replaces it.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("DISPLAY").empty()) << "run through run-under-xvfb.sh";
    // The tests write below HOME and read saved state back, so they run only where the path
    // carries the marker of the temporary folder.
    ASSERT_NE(Env("HOME").find("lumeno-window-test"), std::string::npos)
        << "refusing to run outside a temporary HOME";
  }

  // Starts the host and waits for its page's first paint and its one visible window.
  std::unique_ptr<HostProcess> Start(std::vector<std::pair<std::string, std::string>> env = {}) {
    auto host = std::make_unique<HostProcess>(std::move(env));
    const json paint = host->WaitEvent("first-paint");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. A failed start therefore goes on, with window_ empty when no
    // window was found.
    EXPECT_TRUE(paint.is_object()) << "the page never painted";
    EXPECT_TRUE(WaitUntil([] { return VisibleWindows("Lumeno").size() == 1; }, milliseconds(30000)))
        << "expected one visible window titled Lumeno";
    const auto windows = VisibleWindows("Lumeno");
    window_ = windows.empty() ? "" : windows.front();
    return host;
  }

  // Waits until the geometry has settled at `pred` (the window manager works asynchronously).
  Geometry SettledGeometry(const std::function<bool(const Geometry&)>& pred) {
    Geometry g;
    // The last geometry read is returned even when `pred` never held, so the caller's own checks
    // then fail with the real numbers. Callers wait on one loose condition and check the rest
    // afterwards.
    WaitUntil([&] {
      const auto now = WindowGeometry(window_);
      if (now) g = *now;
      return now && pred(*now);
    });
    return g;
  }

  fs::path StateFile() const {
    return fs::path(Env("XDG_DATA_HOME")) / "com.lumeno.desktop" / ".window-state.json";
  }

  std::string window_;
};

TEST_F(WindowTest, AppearsTitledLumenoAt1280x800Centred) {
  auto host = Start();
  const Geometry g = SettledGeometry([](const Geometry& now) { return now.width == 1280; });
  EXPECT_EQ(g.width, 1280);
  EXPECT_EQ(g.height, 800);
  // Centred on the screen, give or take the window manager's title bar and borders.
  EXPECT_NEAR(g.x, (kScreenWidth - 1280) / 2, 20);
  // The centre is at x (1920 - 1280) / 2 = 320 and y (1080 - 800) / 2 = 140, so x may be 300 to
  // 340 and y 100 to 180. The vertical allowance is larger because a title bar sits above the
  // page.
  EXPECT_NEAR(g.y, (kScreenHeight - 800) / 2, 40);
  // The client is running: signed out, it has moved itself to its sign-in screen.
  EXPECT_TRUE(WaitUntil([&] { return host->Eval("return location.pathname") == "/login"; }));
  // The path can change before the screen is drawn, so the text is waited for separately.
  EXPECT_TRUE(WaitUntil([&] {
    return host->Eval("return document.body.innerText.includes('Enter your phone number')") == true;
  }));
  EXPECT_EQ(ActiveWindow(), window_);
  if (const std::string dir = Env("LUMENO_SCREENSHOT_DIR"); !dir.empty()) {
    fs::create_directories(dir);
    Screenshot(dir + "/window.png");
  }
}

TEST_F(WindowTest, CannotBeResizedBelow900x600) {
  auto host = Start();
  // Both sides are below the minimum, so both must be held back.
  Resize(window_, 500, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Any width below the initial 1280 shows that the resize took effect. Waiting for that instead
  // of for 900 lets a wrong minimum show up as a number in the check below.
  const Geometry g = SettledGeometry([](const Geometry& now) { return now.width < 1280; });
  EXPECT_EQ(g.width, 900);
  EXPECT_EQ(g.height, 600);
  // A size above the minimum must still be accepted exactly, which tells a minimum from a fixed
  // size.
  Resize(window_, 1000, 650);
  const Geometry bigger = SettledGeometry([](const Geometry& now) { return now.width == 1000; });
  EXPECT_EQ(bigger.height, 650);
}

TEST_F(WindowTest, SecondLaunchRestoresAndFocusesTheRunningWindow) {
  auto host = Start();
  // The window is hidden first, so that its return to view can be put down to the second launch.
  ASSERT_TRUE(Minimise(window_)) << "not minimised";

  HostProcess second({}, /*test_control=*/false);
  EXPECT_EQ(second.WaitExit(), 0) << "the second launch must hand over and end";

  // Comparing the whole list checks two things at once: there is one window, and it has the same
  // id as before.
  EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("Lumeno") == std::vector{window_}; }))
      << "the running window is shown again, and it is the only one";
  EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == window_; })) << "and it has the focus";
  EXPECT_EQ(CountProcesses(LUMENO_DESKTOP_BIN, Env("HOME")), 1);
  EXPECT_EQ(host->Eval("return location.pathname"), "/login") << "the same page, not a new one";
}

TEST_F(WindowTest, GeometryIsRememberedAcrossARestart) {
  Geometry before;
  {
    auto host = Start();
    Resize(window_, 1000, 700);
    Move(window_, 150, 120);
    // A centred window starts near x 320, so x below 300 shows that the move to 150 has happened
    // as well as the resize. Waiting for the width alone could record the old position.
    before = SettledGeometry([](const Geometry& now) { return now.width == 1000 && now.x < 300; });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    CloseGracefully(window_);
    // The close is requested a second time if the window is still there after the first wait.
    if (!WaitUntil([] { return VisibleWindows("Lumeno").empty(); })) CloseGracefully(window_);
    // The first process must have ended before the state file is checked and the second one
    // started.
    EXPECT_EQ(host->WaitExit(std::chrono::milliseconds(30000)), 0);
  }
  // Without the file, the second start would have nothing to restore and the comparisons below
  // would mean little.
  ASSERT_TRUE(fs::exists(StateFile()));
  auto host = Start();
  const Geometry after = SettledGeometry([&](const Geometry& now) { return now.width == 1000; });
  EXPECT_EQ(after.width, 1000);
  EXPECT_EQ(after.height, 700);
  // The comparison is with the position reported before closing, not with the 150 and 120 asked
  // for, because the window manager's frame can shift the reported position from the requested
  // one.
  EXPECT_NEAR(after.x, before.x, 2);
  EXPECT_NEAR(after.y, before.y, 2);
}

TEST_F(WindowTest, MaximisedStateIsRememberedAcrossARestart) {
  {
    auto host = Start();
    Resize(window_, 1100, 720);
    // The plain size must have settled before the maximise, since 1100 is the width expected in
    // the saved state below.
    SettledGeometry([](const Geometry& now) { return now.width == 1100; });
    Maximise(window_);
    ASSERT_TRUE(WaitUntil([&] { return IsMaximised(window_); }, milliseconds(30000)));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    host->Terminate();  // exit (SIGTERM) rather than close: the clean-up saves too
  }
  std::ifstream in(StateFile());
  // With exceptions off, a missing or broken file gives a discarded value, which the next
  // assertion reports as a failure instead of a throw.
  const json saved = json::parse(in, nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["main"]["maximized"], true);
  EXPECT_EQ(saved["main"]["width"], 1100) << "the size from before the maximise is kept";

  auto host = Start();
  EXPECT_TRUE(WaitUntil([&] { return IsMaximised(window_); }, milliseconds(30000)))
      << "reopens maximised";
  // The bound leaves room for borders on the 1920 pixel screen, yet lies well above the restored
  // width of 1100 and the default of 1280.
  const Geometry g = SettledGeometry([](const Geometry& now) { return now.width > 1800; });
  EXPECT_GT(g.width, 1800);
}

TEST_F(WindowTest, AReloadAtADeepRouteComesBackAtThatRoute) {
  auto host = Start();
  // A signed-out client moves itself from "/" to its sign-in screen at "/login".
  ASSERT_TRUE(WaitUntil([&] { return host->Eval("return location.pathname") == "/login"; }));
  host->Reload();
  const json paint = host->WaitEvent("first-paint");
  // The event carries the address that was painted, so this shows that the reload itself began at
  // /login, not at "/" with a later move by the client.
  EXPECT_EQ(paint.value("url", ""), "lumeno-app://localhost/login");
  EXPECT_TRUE(WaitUntil([&] {
    return host->Eval("return document.body.innerText.includes('Enter your phone number')") == true;
  }));
  EXPECT_EQ(host->Eval("return location.pathname"), "/login");
}

TEST_F(WindowTest, ABlankHttpsLinkGoesToTheSystemHandlerAndAFileLinkDoesNot) {
  const fs::path dir = fs::path(Env("HOME"));
  const fs::path opened = dir / "opened.txt";
  const fs::path opener = dir / "opener.sh";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  auto host = Start({{"LUMENO_URL_OPENER", opener.string()}});
  host->Eval(R"(
    const link = (href, top) => {
      const a = document.createElement('a');
      a.href = href; a.target = '_blank'; a.textContent = href;
      a.style.cssText = `position:fixed;left:0;top:${top}px;width:300px;height:40px;display:block;background:#fc0;z-index:9`;
      document.body.appendChild(a);
    };
    link('https://example.com/lumeno-test', 100);
    link('file:///etc/hostname', 160);
    link('javascript:void(0)', 220);
  )");
  // The page starts below the menu bar.
  Click(window_, 20, 200);  // file:
  // The links are 40 pixels high and each click is aimed 40 below its link's top, so a menu bar of
  // up to 40 pixels still leaves it on the link: with a bar of 30, window y 260 is page y 230,
  // within 220 to 260.
  Click(window_, 20, 260);  // javascript:
  // The link that should be handed over is clicked last, so by the time its line appears the other
  // two clicks have already been sent.
  Click(window_, 20, 140);  // https:
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(opened); }))
      << "the https link was not handed over";
  // The file can exist before its line is written, and a wrong handover could arrive late; the
  // pause gives both time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::ifstream in(opened);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Equality with the whole text, not a search, also rules out a second handover or a repeated
  // one.
  EXPECT_EQ(text, "https://example.com/lumeno-test\n");
  EXPECT_EQ(VisibleWindows("Lumeno").size(), 1U) << "no second window";
  EXPECT_EQ(host->Eval("return location.href"), "lumeno-app://localhost/login")
      << "the page did not navigate away";
}

TEST_F(WindowTest, ConfirmReturnsTheUsersAnswer) {
  auto host = Start();
  // Each round sets the answer back to 'pending', so the result of the round before cannot satisfy
  // the check.
  for (const auto& [key, expected] : {std::pair{"Escape", false}, std::pair{"Return", true}}) {
    // The box opens after the answer to this call has left the page (the box blocks the page).
    host->Eval(
        "window.__answer = 'pending';"
        "setTimeout(() => { window.__answer = confirm('Delete?'); }, 300)");
    // The box counts as a second visible window with the same title, so the count goes from 1 to 2
    // and back to 1 once the key has closed it.
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Lumeno").size() == 2; })) << "no native box";
    PressKey(key);
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Lumeno").size() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return host->Eval("return window.__answer") == expected; })) << key;
  }
}

TEST_F(WindowTest, ServesTheClientWithItsTypesAndAContentSecurityPolicy) {
  auto host = Start();
  // All the probes run in the page itself, under the policy being tested, and come back as one
  // object. /reports is a client route, so the served page with its root element is expected
  // there. Reading cssRules can throw for a sheet of another origin, hence the catch for each
  // sheet.
  const json checks = host->Eval(R"(
    const page = await fetch('/reports');
    const module = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]);
    let evalBlocked = false;
    try { (0, eval)('1'); } catch { evalBlocked = true; }
    let wasm = false;
    try { await WebAssembly.compile(module); wasm = true; } catch {}
    let outside = 'allowed';
    try { await fetch('https://example.com/'); } catch { outside = 'blocked'; }
    // The toast library's stylesheet, which it adds as a <style> element when it loads.
    const toastStyles = [...document.styleSheets].some((sheet) => {
      try { return [...sheet.cssRules].some((r) => r.cssText.includes('data-sonner-toaster')); }
      catch { return false; }
    });
    return {
      type: page.headers.get('content-type'),
      policy: page.headers.get('content-security-policy'),
      body: (await page.text()).includes('<div id="root">'),
      evalBlocked, wasm, outside, toastStyles,
    };
  )");
  EXPECT_EQ(checks["type"], "text/html; charset=utf-8");
  // Only this part of the policy is matched; other directives may surround it and more sources may
  // follow.
  EXPECT_NE(checks["policy"].get<std::string>().find("connect-src 'self' http://localhost:5019"),
            std::string::npos);
  EXPECT_EQ(checks["body"], true);
  EXPECT_EQ(checks["evalBlocked"], true);
  // Together with the check above, this pins down a narrow rule: evaluating text as script is
  // refused while compiling WebAssembly is allowed.
  EXPECT_EQ(checks["wasm"], true);
  EXPECT_EQ(checks["outside"], "blocked");
  // An inline style element refused by the policy would contribute no rules, so finding the toast
  // rule shows that it was applied.
  EXPECT_EQ(checks["toastStyles"], true);
}

// This is a plain TEST because the fixture's Start expects a window, which must not appear here.
// Both display variables are emptied, so neither X11 nor Wayland is offered to the host.
TEST(HostFailureTest, NoDisplayIsAFatalErrorWithNoWindow) {
  HostProcess host({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, /*test_control=*/false);
  EXPECT_EQ(host.WaitExit(), 1);
  // The error output is read after the exit, when the host can write no more to it.
  EXPECT_NE(host.ReadStderr().find("lumeno-desktop: fatal: cannot open a display"),
            std::string::npos);
}

}  // namespace
}  // namespace lumeno::testing
