// The host bridge driven from the page of the real host under Xvfb: each command the client uses,
// with its answer or error, and host events reaching the page's listeners.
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

// An unset variable gives an empty string, because a std::string must not be built from a null
// pointer.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A test launches the host with Start, drives its page through Call or Eval, and may call
// Terminate and Start again to see what outlived the process. host_ and window_ belong to the
// latest start.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests write into the home and data folders, so a home folder without the wrapper's
    // marker in its path stops them before they touch anything.
    ASSERT_NE(Env("HOME").find("lumeno-window-test"), std::string::npos)
        << "run through run-under-xvfb.sh";
  }

  void Start(std::vector<std::pair<std::string, std::string>> env = {}) {
    // Added on each start, so a restarted host runs with the same store key setting as the one
    // before it.
    env.emplace_back("LUMENO_STORE_KEY", "file");
    // The new HostProcess is built before the assignment destroys the old one, which is why the
    // restarting tests call Terminate before a second Start.
    host_ = std::make_unique<HostProcess>(std::move(env));
    ASSERT_TRUE(host_->WaitEvent("first-paint").is_object());
    ASSERT_TRUE(
        WaitUntil([] { return VisibleWindows("Lumeno").size() == 1; }, milliseconds(30000)));
    window_ = VisibleWindows("Lumeno").front();
  }

  // Calls a bridge command from the page: {"ok": value} or {"error": text}.
  json Call(const std::string& command, const json& args) {
    // Dumping the command as JSON yields a quoted, escaped JavaScript string, and the dumped
    // arguments are a valid object literal. A rejected promise becomes an "error" member, so tests
    // compare success and failure alike as plain JSON.
    return host_->Eval("try { return { ok: await window.__LUMENO_HOST__.invoke(" +
                       json(command).dump() + ", " + args.dump() +
                       ") }; } catch (e) { return { error: e.message }; }");
  }

  // An error reply has no "ok" string, so get throws and the test fails here instead of going on
  // with a bad path.
  std::string TempDir() { return Call("path_temp_dir", json::object())["ok"].get<std::string>(); }

  std::unique_ptr<HostProcess> host_;
  std::string window_;
};

TEST_F(BridgeTest, TheStoreKeepsProtectedValuesAcrossARestart) {
  Start();
  const json rid = Call("store_load", {{"name", "secure-store.json"}})["ok"];
  ASSERT_TRUE(rid.is_number());
  // A key that was never set answers null as a success; only a refused store name or an unknown
  // handle, as below, is an error.
  EXPECT_EQ(Call("store_get", {{"rid", rid}, {"key", "never-set"}}), (json{{"ok", nullptr}}));
  EXPECT_EQ(Call("store_set", {{"rid", rid}, {"key", "auth-storage"}, {"value", "tok-s3cret"}}),
            (json{{"ok", nullptr}}));
  EXPECT_EQ(Call("store_save", {{"rid", rid}}), (json{{"ok", nullptr}}));
  EXPECT_EQ(Call("store_load", {{"name", "../settings.json"}}),
            (json{{"error", "Store not allowed: ../settings.json"}}));
  EXPECT_EQ(Call("store_get", {{"rid", 99}, {"key", "auth-storage"}}),
            (json{{"error", "Unknown store handle"}}));
  host_->Terminate();

  const fs::path file = fs::path(Env("XDG_DATA_HOME")) / "com.lumeno.desktop" / "secure-store.json";
  ASSERT_TRUE(fs::exists(file));
  // The token must not be readable in the file, yet the restarted host below must return it, so
  // whatever opens the sealed value has to outlive the process too.
  EXPECT_EQ(ReadAll(file).find("tok-s3cret"), std::string::npos) << "sealed at rest";

  Start();
  // The store is loaded again because the earlier handle came from the process that has ended.
  const json again = Call("store_load", {{"name", "secure-store.json"}})["ok"];
  EXPECT_EQ(Call("store_get", {{"rid", again}, {"key", "auth-storage"}}),
            (json{{"ok", "tok-s3cret"}}));
  EXPECT_EQ(Call("store_delete", {{"rid", again}, {"key", "auth-storage"}}), (json{{"ok", true}}));
}

// The bridge's channel reaches every page the main view shows, and the view can be led to any
// page: the host answers the application's own origin only. The content scheme serves any host,
// which makes "lumeno-app://elsewhere" a page of another origin with the client in it.
TEST_F(BridgeTest, APageOfAnotherOriginGetsNoAnswer) {
  Start();
  // Shows that the command works from the application's own origin, so the later refusal is not
  // just a broken command.
  ASSERT_TRUE(Call("path_temp_dir", json::object()).contains("ok"));
  // The timer lets Eval return its answer before the navigation discards the page that is running
  // it.
  host_->Eval("setTimeout(() => { location.href = 'lumeno-app://elsewhere/'; }); return true;");
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the
  // address starts with this text.
  EXPECT_EQ(host_->WaitEvent("first-paint").value("url", "").rfind("lumeno-app://elsewhere/", 0),
            0u);
  EXPECT_EQ(Call("path_temp_dir", json::object()),
            (json{{"error", "Not allowed: path_temp_dir from lumeno-app://elsewhere"}}));
  // Posting to the channel without the page script fares no better.
  EXPECT_EQ(host_->Eval("return await window.webkit.messageHandlers.lumenoBridge.postMessage("
                        "{ id: 5, command: 'path_temp_dir', args: {} });"),
            (json{{"id", 5}, {"error", "Not allowed: path_temp_dir from lumeno-app://elsewhere"}}));

  host_->Eval("setTimeout(() => { location.href = 'lumeno-app://localhost/'; }); return true;");
  // Without this wait the next Call could still run in the page that is being left.
  host_->WaitEvent("first-paint");
  EXPECT_TRUE(Call("path_temp_dir", json::object()).contains("ok")) << "its own pages still do";
}

// The company databases live in the web view's IndexedDB (the client's page store), which must
// outlive the process.
TEST_F(BridgeTest, IndexedDbKeepsItsRecordsAcrossARestart) {
  // Used by both starts. The first finds no database, so onupgradeneeded creates the "pages"
  // store; the second finds version 1 in place and goes straight to onsuccess. Had the data been
  // lost, the store would be made afresh and the later get would not find "kept".
  const std::string open_database =
      "const db = await new Promise((resolve, reject) => {"
      "  const request = indexedDB.open('lumeno-host-test', 1);"
      "  request.onupgradeneeded = () => request.result.createObjectStore('pages');"
      "  request.onsuccess = () => resolve(request.result);"
      "  request.onerror = () => reject(request.error);"
      "});";
  Start();
  // Waits for the transaction's oncomplete, not just the put's success, because the record is
  // committed only then and the host is terminated next.
  EXPECT_EQ(host_->Eval(open_database + "await new Promise((resolve, reject) => {"
                                        "  const tx = db.transaction('pages', 'readwrite');"
                                        "  tx.objectStore('pages').put('kept', 'host-test');"
                                        "  tx.oncomplete = resolve;"
                                        "  tx.onerror = () => reject(tx.error);"
                                        "});"
                                        "db.close(); return true;"),
            true);
  host_->Terminate();

  Start();
  EXPECT_EQ(host_->Eval(open_database +
                        "return await new Promise((resolve, reject) => {"
                        "  const request ="
                        "    db.transaction('pages').objectStore('pages').get('host-test');"
                        "  request.onsuccess = () => resolve(request.result);"
                        "  request.onerror = () => reject(request.error);"
                        "});"),
            "kept");
}

// A start with an empty web-view profile finds the sign-in in the host's store, and the page's
// own storage keeps no tokens.
TEST_F(BridgeTest, ASignInKeptInTheHostStoreSurvivesAnEmptyProfile) {
  // A signed-in user with two companies and none selected should land on /select-company, the page
  // the test waits for.
  const json state = {
      {"state",
       {{"user",
         {{"id", "u1"}, {"fullName", "Ama"}, {"email", nullptr}, {"phoneNumber", "0241234567"}}},
        {"accessToken", "access-1"},
        {"refreshToken", "refresh-1"},
        {"isAuthenticated", true},
        {"selectedCompanyId", nullptr},
        {"companies", json::array({{{"id", "c1"}, {"name", "Shop One"}, {"role", "Owner"}},
                                   {{"id", "c2"}, {"name", "Shop Two"}, {"role", "Owner"}}})}}},
      {"version", 0}};
  const fs::path folder = fs::path(Env("XDG_DATA_HOME")) / "com.lumeno.desktop";
  fs::create_directories(folder);
  // The value is JSON text nested as a string inside the JSON file, and it is written unsealed, so
  // the host has to accept a plain value. The temporary stream closes at the end of this
  // statement, which completes the file before Start.
  std::ofstream(folder / "secure-store.json") << json{{"auth-storage", state.dump()}}.dump();

  Start();
  // Start returns after the first paint, which may come before the client has chosen its page,
  // hence the polling.
  EXPECT_TRUE(WaitUntil([this] {
    return host_->Eval("return location.pathname") == "/select-company" &&
           host_->Eval("return document.body.innerText.includes('Shop Two')") == true;
  })) << "the client did not start signed in";
  // The entry itself must exist in localStorage, or reading .state would throw; only its access
  // token has to be null.
  EXPECT_EQ(host_->Eval("return JSON.parse(localStorage.getItem('auth-storage')).state"
                        ".accessToken"),
            nullptr);
}

TEST_F(BridgeTest, FilesAreWrittenOnlyIntoTheTemporaryFolder) {
  Start();
  const std::string temp = TempDir();
  // The paths below are made by appending a name, which needs the trailing slash.
  ASSERT_TRUE(temp.ends_with("/")) << temp;
  // The data argument is Base64: these 12 characters decode to the 9 bytes of "%PDF-1.4" and a
  // newline.
  EXPECT_EQ(Call("fs_write_file", {{"path", temp + "INV-0001.pdf"}, {"data", "JVBERi0xLjQK"}}),
            (json{{"ok", nullptr}}));
  EXPECT_EQ(ReadAll(temp + "INV-0001.pdf"), "%PDF-1.4\n");

  // The second path begins with the temporary folder but climbs out of it through "..", so
  // comparing the text's prefix alone would let it pass. The last one is the host's own store.
  for (const std::string& path :
       {std::string("/etc/lumeno-test.pdf"), temp + "../lumeno-test.pdf", Env("HOME") + "/.profile",
        Env("XDG_DATA_HOME") + "/com.lumeno.desktop/secure-store.json"}) {
    const json reply = Call("fs_write_file", {{"path", path}, {"data", "JVBERi0xLjQK"}});
    EXPECT_TRUE(reply.value("error", "").starts_with("Path not allowed: " + path)) << reply;
    // Some of these files may exist already, so the test looks for the written bytes and not for a
    // missing file.
    EXPECT_FALSE(fs::exists(path) && ReadAll(path) == "%PDF-1.4\n") << path;
  }
  EXPECT_EQ(Call("fs_write_file", {{"path", temp + "a.pdf"}}),
            (json{{"error", "Invalid arguments for fs_write_file: missing data"}}));
  EXPECT_EQ(Call("fs_remove", json::object()), (json{{"error", "Not allowed: fs_remove"}}));
}

TEST_F(BridgeTest, PrintPdfHandsTheFileToTheSpooler) {
  const fs::path log = fs::path(Env("HOME")) / "printed.txt";
  const fs::path spooler = fs::path(Env("HOME")) / "lp";
  // This script takes the spooler's place and logs each argument on its own line, which shows how
  // the host split the command.
  std::ofstream(spooler) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                         << log.string() << "'\n";
  fs::permissions(spooler, fs::perms::owner_all);
  Start({{"LUMENO_PRINT_COMMAND", spooler.string()}});
  // The apostrophe and the space would break a command line put together without quoting; the log
  // must show this path as one argument.
  const std::string path = TempDir() + "O'Brien INV-0001.pdf";
  ASSERT_EQ(Call("fs_write_file", {{"path", path}, {"data", "JVBERi0xLjQK"}}),
            (json{{"ok", nullptr}}));
  EXPECT_EQ(Call("print_pdf", {{"path", path}}), (json{{"ok", nullptr}}));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(log); }));
  // The shell creates the log before the script has written all its lines, so its existence alone
  // does not mean it is complete.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The leading "--" ends the options, so a file name that begins with a dash would not be read as
  // one.
  EXPECT_EQ(ReadAll(log), "--\n" + path + "\n");

  const json outside = Call("print_pdf", {{"path", "/etc/passwd.pdf"}});
  EXPECT_TRUE(outside.value("error", "").starts_with("Print failed: ")) << outside;
  const json not_pdf = Call("print_pdf", {{"path", TempDir() + "page.html"}});
  EXPECT_TRUE(not_pdf.value("error", "").starts_with("Print failed: ")) << not_pdf;
  EXPECT_EQ(Call("print_pdf", json::object()),
            (json{{"error", "Invalid arguments for print_pdf: missing path"}}));
  host_->Terminate();

  // The print command is handed over in the environment at launch, so trying another one takes a
  // new host.
  Start({{"LUMENO_PRINT_COMMAND", "/nonexistent/lp"}});
  const json failed = Call("print_pdf", {{"path", TempDir() + "x.pdf"}});
  EXPECT_TRUE(failed.value("error", "").starts_with("Print failed: ")) << failed;
}

TEST_F(BridgeTest, TheSaveBoxWritesWhereTheUserChoseAndCancelGivesNull) {
  Start();
  const std::string target = Env("HOME") + "/Chosen INV-0002.pdf";
  // The result goes into window.__saved and is not awaited, since Eval would otherwise wait for a
  // box that the test has yet to type into. The value 'pending' tells an open box from a cancelled
  // one, which gives null.
  const std::string ask =
      "window.__saved = 'pending'; window.__LUMENO_HOST__.invoke('dialog_save', {defaultPath: "
      "'INV-0002.pdf', filters: [{name: 'PDF', extensions: ['pdf']}]}).then((p) => { "
      "window.__saved = p; });";
  host_->Eval(ask);
  ASSERT_TRUE(WaitUntil([] { return !VisibleWindows("Save File").empty(); })) << "no save box";
  // Being visible does not yet mean having the keyboard focus, so the box gets a moment before
  // keys are sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Selects the suggested name, so that the typed path replaces it.
  PressKey("ctrl+a");
  TypeText(target);
  PressKey("Return");
  ASSERT_TRUE(WaitUntil([&] { return host_->Eval("return window.__saved") == target; }));
  // This path lies in the home folder, outside the temporary one, and becomes writable by being
  // chosen; other.pdf beside it was not chosen and must stay refused.
  EXPECT_EQ(Call("fs_write_file", {{"path", target}, {"data", "JVBERi0xLjQK"}}),
            (json{{"ok", nullptr}}));
  EXPECT_EQ(ReadAll(target), "%PDF-1.4\n");
  const json other =
      Call("fs_write_file", {{"path", Env("HOME") + "/other.pdf"}, {"data", "AA=="}});
  EXPECT_TRUE(other.contains("error")) << "only the chosen path is writable";

  // Running the script again puts 'pending' back, so the path from the first round cannot pass for
  // the new answer.
  host_->Eval(ask);
  ASSERT_TRUE(WaitUntil([] { return !VisibleWindows("Save File").empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  PressKey("Escape");
  EXPECT_TRUE(WaitUntil([&] { return host_->Eval("return window.__saved").is_null(); }))
      << "a cancelled save box answers null";
}

TEST_F(BridgeTest, HostEventsReachEveryListenerWithTheirPayload) {
  Start();
  // The listeners all push into one array, which records the order of delivery as well as the
  // payloads. What listen returns is kept in __second, as unlisten needs it later.
  host_->Eval(R"(
    window.__events = [];
    const h = window.__LUMENO_HOST__;
    for (const name of ['menu-print', 'show-about', 'window-focus']) {
      h.listen(name, (payload) => window.__events.push([name, payload]));
    }
    window.__second = h.listen('menu-print', () => window.__events.push(['second', null]));
  )");
  host_->Emit("menu-print", nullptr);
  host_->Emit("show-about", {{"name", "Lumeno"}, {"version", "0.1.5"}});
  // Two listeners for menu-print and one for show-about make 2 + 1 = 3 records.
  EXPECT_TRUE(WaitUntil([&] { return host_->Eval("return window.__events.length") == 3; }));
  EXPECT_EQ(host_->Eval("return window.__events"),
            json::parse(R"([["menu-print",null],["second",null],
                            ["show-about",{"name":"Lumeno","version":"0.1.5"}]])"));
  host_->Eval("window.__events = []; window.__LUMENO_HOST__.unlisten(window.__second)");
  host_->Emit("menu-print", nullptr);
  // The same event now gives one record, and the check after it shows that the first listener is
  // the one left.
  EXPECT_TRUE(WaitUntil([&] { return host_->Eval("return window.__events.length") == 1; }));
  EXPECT_EQ(host_->Eval("return window.__events[0][0]"), "menu-print");

  host_->Eval("window.__events = []");
  // The window has to lose the focus before it can gain it, so it is minimised first. This event
  // comes from the window itself and not from Emit.
  ASSERT_TRUE(Minimise(window_)) << "not minimised";
  Activate(window_);
  EXPECT_TRUE(WaitUntil([&] {
    return host_->Eval("return window.__events.some(([name]) => name === 'window-focus')") == true;
  })) << "the main window's focus event reaches the page";
}

}  // namespace
}  // namespace lumeno::testing
