// The updater's HTTPS client and an install, against a release server on loopback whose
// certificate only this test trusts.
#include "platform/linux/http_curl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/linux/package_replace.h"
#include "support/https_server.h"
#include "support/release_fixture.h"
#include "updater/update_checks.h"

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// Gives each test its own HTTPS server and a client that trusts that server's certificate through
// ca_file. The process id in the folder name keeps parallel runs apart.
class HttpCurlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before anything can skip, because TearDown runs after a skip too and removes this
    // folder.
    dir_ = fs::temp_directory_path() / ("lumeno-curl-" + std::to_string(getpid()));
    server_ = std::make_unique<testing::HttpsServer>(dir_ / "server");
    if (!server_->error().empty()) GTEST_SKIP() << server_->error();
    client_ = std::make_shared<CurlHttpClient>(server_->ca_file().string());
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  Status Get(const std::string& url, std::string& body, std::size_t limit = 1 << 20) {
    return client_->Get(url, "application/json", limit, body);
  }

  fs::path dir_;
  std::unique_ptr<testing::HttpsServer> server_;
  std::shared_ptr<CurlHttpClient> client_;
};

TEST_F(HttpCurlTest, FetchesOverHttpsWithTheAcceptHeader) {
  server_->Serve("/linux/x86_64/latest.json", R"({"version":"0.2.0"})");
  std::string body;
  const Status s = Get(server_->Url("/linux/x86_64/latest.json"), body);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(body, R"({"version":"0.2.0"})");
  // The server's log pairs each path with the Accept header it received; comparing the whole list
  // also proves there was a single request.
  EXPECT_EQ(server_->Requests(), (std::vector<std::pair<std::string, std::string>>{
                                     {"/linux/x86_64/latest.json", "application/json"}}));
}

TEST_F(HttpCurlTest, RefusesWhatIsNotAPlainSuccessOverTrustedHttps) {
  server_->Serve("/big", std::string(100, 'x'));
  // The first hop is trusted HTTPS, so what has to fail is following the redirect down to http.
  server_->Serve("/to-http", "http://localhost:1/latest.json", 302);
  server_->Serve("/gone", "", 410);
  struct Case {
    const char* name;
    std::string url;
    bool trusted;
    std::size_t limit;
  };
  // Each row gives Get one reason to fail. The big body is 100 bytes: a limit of 10 refuses it,
  // while the untrusted row allows 1 << 20 (1048576), so there the size can't be the cause and the
  // certificate must be. The plain http row is refused by the prefix check before a curl handle is
  // made.
  const Case cases[] = {
      {"plain http", "http://localhost:1/latest.json", true, 1 << 20},
      {"missing", server_->Url("/nothing-here"), true, 1 << 20},
      {"status 410", server_->Url("/gone"), true, 1 << 20},
      {"redirect to http", server_->Url("/to-http"), true, 1 << 20},
      {"too large", server_->Url("/big"), true, 10},
      {"untrusted certificate", server_->Url("/big"), false, 1 << 20},
      {"nobody listening", "https://127.0.0.1:1/latest.json", true, 1 << 20},
  };
  for (const Case& c : cases) {
    // Untrusted: the system's certificate store, which does not know the test's certificate.
    CurlHttpClient client(c.trusted ? server_->ca_file().string() : std::string());
    std::string body;
    const Status s = client.Get(c.url, "application/json", c.limit, body);
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_FALSE(s.message().empty()) << c.name;
  }
}

// Runs the whole path from manifest to replaced file twice with the same package bytes, changing
// only the signature.
TEST_F(HttpCurlTest, InstallsOnlyAPackageThatVerifies) {
  testing::SigningKey key(dir_ / "keys");
  if (!key.error().empty()) GTEST_SKIP() << key.error();
  WriteFile(dir_ / "good", "#!/bin/sh\necho new\n");
  WriteFile(dir_ / "evil", "#!/bin/sh\necho evil\n");
  const fs::path program = dir_ / "lumeno-desktop";
  WriteFile(program, "old program");
  server_->Serve("/pkg", ReadFile(dir_ / "good"));
  updater::UpdaterSettings settings{server_->Url("/latest.json"), key.public_key_setting(),
                                    "0.1.5"};
  // Publishes a manifest offering 0.2.0, newer than the 0.1.5 in settings, with the given
  // signature. Serving the same path again is how the second offer takes over from the first.
  const auto offer = [&](const std::string& signature) {
    server_->Serve(
        "/latest.json",
        nlohmann::json{
            {"version", "0.2.0"},
            {"platforms",
             {{"linux-x86_64", {{"url", server_->Url("/pkg")}, {"signature", signature}}}}}}
            .dump());
  };
  const updater::MakeUpdater make = [&](Status& error) {
    return updater::Updater::Make(settings, client_, error);
  };
  ExecutableReplacer installer(program);

  // A genuine signature by the trusted key, but for other bytes than /pkg serves, so the right key
  // alone must not be enough.
  offer(key.Sign(dir_ / "evil"));
  EXPECT_EQ(updater::InstallUpdate(make, installer).message(),
            "Update install failed: the signature does not match the package");
  // A refused package must leave the installed program as it was.
  EXPECT_EQ(ReadFile(program), "old program");

  offer(key.Sign(dir_ / "good"));
  const Status installed = updater::InstallUpdate(make, installer);
  ASSERT_TRUE(installed.ok()) << installed.message();
  EXPECT_EQ(ReadFile(program), "#!/bin/sh\necho new\n");
  const auto requests = server_->Requests();
  ASSERT_FALSE(requests.empty());
  // The last request is the package itself, asked for as raw bytes and not as JSON.
  EXPECT_EQ(requests.back(),
            (std::pair<std::string, std::string>{"/pkg", "application/octet-stream"}));
}

}  // namespace
}  // namespace lumeno
