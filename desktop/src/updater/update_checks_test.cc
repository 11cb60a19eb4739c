// What each check reports and what "install_update" answers, over a stand-in release server.
#include "updater/update_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>

#include "support/release_fixture.h"

namespace lumeno::updater {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// These addresses are only keys of FakeServer's map; nothing is looked up on a network.
constexpr const char* kEndpoint = "https://releases.test/linux/x86_64/latest.json";
constexpr const char* kPackageUrl = "https://releases.test/lumeno-desktop-0.2.0";

// Answers from `files` and records each request before looking it up, so failed requests are
// counted too. An address without an entry gives a connection error.
class FakeServer final : public HttpClient {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::pair<std::string, std::string>> requests;  // url, accept
  Status Get(const std::string& url, const std::string& accept, std::size_t /*limit*/,
             std::string& body) override {
    requests.emplace_back(url, accept);
    const auto it = files.find(url);
    if (it == files.end()) return Status::Error("Couldn't connect to server (" + url + ")");
    body = it->second;
    return Status::Ok();
  }
};

// Keeps the installer's contract without touching the disk: a package is recorded only after
// `verify` accepts it, and a refusal is passed back unchanged.
class FakeInstaller final : public PackageInstaller {
 public:
  std::vector<std::string> installed;
  Status Install(const std::string& package,
                 const std::function<Status(const std::string&)>& verify) override {
    if (Status s = verify(package); !s.ok()) return s;
    installed.push_back(package);
    return Status::Ok();
  }
};

struct Outcome {
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, json>> events;
};

// Connects a real Updater to the fake server and a real key pair, so the expected texts come from
// the code that produces them. Settings and server are members that a case may change before the
// updater is made.
class UpdateChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lumeno-checks-" + std::to_string(getpid()));
    key_ = std::make_unique<lumeno::testing::SigningKey>(dir_);
    // The skip returns from SetUp, so server_ stays null; the test body does not run, but TearDown
    // does.
    if (!key_->error().empty()) GTEST_SKIP() << key_->error();
    // Must hold the same bytes as the file served in Reset, since this copy is the one signed.
    lumeno::testing::WriteFile(dir_ / "package", "new program");
    Reset();
  }
  // A fresh release server and settings; the key pair stays.
  void Reset() {
    server_ = std::make_shared<FakeServer>();
    server_->files[kPackageUrl] = "new program";
    // 0.1.5 is the running version, against which the offered 0.1.4, 0.1.5 and 0.2.0 are older,
    // equal and newer.
    settings_ = {kEndpoint, key_->public_key_setting(), "0.1.5"};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Publishes a manifest; an empty signature leaves the field out, which is how the
  // missing-signature case is made.
  void Offer(const std::string& version, const std::string& signature) {
    json entry = {{"url", kPackageUrl}};
    if (!signature.empty()) entry["signature"] = signature;
    server_->files[kEndpoint] =
        json{{"version", version}, {"notes", "n"}, {"platforms", {{"linux-x86_64", entry}}}}.dump();
  }

  MakeUpdater Maker() {
    // Reads settings_ and server_ when called, so changes made by a case before that take effect.
    return [this](Status& error) { return Updater::Make(settings_, server_, error); };
  }

  Outcome Check(CheckKind kind) {
    Outcome out;
    RunCheck(kind, Maker(),
             {[&](const std::string& line) { out.lines.push_back(line); },
              [&](const std::string& event, const std::string& payload) {
                // Compared as JSON values, so spacing and key order do not matter; "null" becomes
                // a null value.
                out.events.emplace_back(event, json::parse(payload));
              }});
    return out;
  }

  fs::path dir_;
  std::unique_ptr<lumeno::testing::SigningKey> key_;
  std::shared_ptr<FakeServer> server_;
  UpdaterSettings settings_;
};

// A newer version sends the event for all three askers, but only the start-up check adds a line.
// With nothing newer, the menu gets an event and the others a line; errors are lines only.
TEST_F(UpdateChecksTest, EachCheckReportsTheOutcomeItsOwnWay) {
  using Events = std::vector<std::pair<std::string, json>>;
  const json found = {{"currentVersion", "0.1.5"}, {"newVersion", "0.2.0"}};
  const std::string sig = key_->Sign(dir_ / "package");
  struct Case {
    const char* name;
    // Runs after Reset, so each case starts from working settings and spoils only what it names.
    std::function<void()> arrange;
    CheckKind kind;
    std::vector<std::string> lines;
    Events events;
  };
  const Case cases[] = {
      {"newer at start-up",
       [&] { Offer("0.2.0", sig); },
       CheckKind::kStartup,
       {"Update available: 0.1.5 -> 0.2.0"},
       {{"update-available", found}}},
      {"newer from the menu",
       [&] { Offer("0.2.0", sig); },
       CheckKind::kMenu,
       {},
       {{"update-available", found}}},
      {"newer from the tray",
       [&] { Offer("0.2.0", sig); },
       CheckKind::kTray,
       {},
       {{"update-available", found}}},
      {"same at start-up",
       [&] { Offer("0.1.5", sig); },
       CheckKind::kStartup,
       {"No update available"},
       {}},
      {"older from the menu",
       [&] { Offer("0.1.4", sig); },
       CheckKind::kMenu,
       {},
       {{"no-update-available", nullptr}}},
      {"same from the tray",
       [&] { Offer("0.1.5", sig); },
       CheckKind::kTray,
       {"No update available"},
       {}},
      {"no signature",
       [&] { Offer("0.2.0", ""); },
       CheckKind::kMenu,
       {"Update check failed: the `signature` field was not set on the updater response"},
       {}},
      {"server unreachable",
       [&] { server_->files.clear(); },
       CheckKind::kStartup,
       {std::string("Update check failed: Couldn't connect to server (") + kEndpoint + ")"},
       {}},
      {"no endpoint at start-up",
       [&] { settings_.endpoint.clear(); },
       CheckKind::kStartup,
       {"Update check skipped: no update endpoint is configured in this build"},
       {}},
      {"plain http from the tray",
       [&] { settings_.endpoint = "http://releases.test/l.json"; },
       CheckKind::kTray,
       {"Updater init failed: the update endpoint must use https: http://releases.test/l.json"},
       {}},
      {"bad key from the menu",
       [&] { settings_.public_key = "bm90IGEga2V5"; },
       CheckKind::kMenu,
       {"Updater init failed: the public key is not a minisign key"},
       {}},
  };
  for (const Case& c : cases) {
    Reset();
    c.arrange();
    const Outcome out = Check(c.kind);
    EXPECT_EQ(out.lines, c.lines) << c.name;
    EXPECT_EQ(out.events, c.events) << c.name;
  }
}

// Two checks must cause two equal requests: a remembered answer would leave one, and a package
// download would add another address.
TEST_F(UpdateChecksTest, EveryManifestRequestAcceptsJsonAndNothingIsRemembered) {
  Offer("0.2.0", key_->Sign(dir_ / "package"));
  Check(CheckKind::kMenu);
  Check(CheckKind::kMenu);
  const std::pair<std::string, std::string> manifest{kEndpoint, "application/json"};
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(server_->requests, (std::vector{manifest, manifest}));
}

TEST_F(UpdateChecksTest, InstallAnswersWithTheCommandsTexts) {
  const std::string sig = key_->Sign(dir_ / "package");
  lumeno::testing::WriteFile(dir_ / "other", "other program");
  // Signed with the right key over other bytes, so the key id matches and the refusal comes from
  // the signature itself.
  const std::string other_sig = key_->Sign(dir_ / "other");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string error;  // empty: installed
  };
  const Case cases[] = {
      {"good package", [&] { Offer("0.2.0", sig); }, ""},
      {"bad signature", [&] { Offer("0.2.0", other_sig); },
       "Update install failed: the signature does not match the package"},
      {"nothing newer", [&] { Offer("0.1.5", sig); }, "No update available"},
      {"package missing",
       [&] {
         // The manifest stays good, so the check succeeds and the failure carries the install
         // prefix.
         Offer("0.2.0", sig);
         server_->files.erase(kPackageUrl);
       },
       std::string("Update install failed: Couldn't connect to server (") + kPackageUrl + ")"},
      {"malformed manifest", [&] { server_->files[kEndpoint] = "{\"version\":"; },
       "Update check failed: the updater response is not a JSON object"},
      {"no endpoint", [&] { settings_.endpoint.clear(); },
       "Updater init failed: no update endpoint is configured in this build"},
  };
  for (const Case& c : cases) {
    Reset();
    c.arrange();
    FakeInstaller installer;
    const Status s = InstallUpdate(Maker(), installer);
    EXPECT_EQ(s.ok() ? "" : s.message(), c.error) << c.name;
    // An error must also mean that nothing reached the installed list.
    EXPECT_EQ(installer.installed.size(), c.error.empty() ? 1U : 0U) << c.name;
  }
}

}  // namespace
}  // namespace lumeno::updater
