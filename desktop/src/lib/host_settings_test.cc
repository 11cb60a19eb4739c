/*
 * Pins down how ReadHostSettings combines three inputs: the development-build flag, the build's
 * default addresses and the environment. Each test passes a map-backed lookup from Env in place of
 * the process environment, so variables set on the developer's machine cannot change the outcome.
 * The cases run from an empty environment, which shows the defaults, to one with overrides, which
 * shows what wins.
 */
#include "lib/host_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace lumeno {
namespace {

// The map is moved into the returned lambda, so the lookup stays valid after Env returns. An
// absent name gives nullopt, which keeps "unset" distinct from a variable set to an empty string.
EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(HostSettingsTest, ReleaseBuildServesTheEmbeddedClient) {
  const auto s = ReadHostSettings(false, "http://localhost:5019", Env({}));
  EXPECT_EQ(s.start_url, "lumeno-app://localhost/");
  EXPECT_EQ(s.app_origin, "lumeno-app://localhost");
  EXPECT_FALSE(s.dev_server);
  EXPECT_EQ(s.service_url, "http://localhost:5019");
  EXPECT_TRUE(s.url_opener.empty());
  EXPECT_FALSE(s.test_control);
}

TEST(HostSettingsTest, DevelopmentBuildLoadsPort5173) {
  const auto s = ReadHostSettings(true, "http://localhost:5019", Env({}));
  EXPECT_EQ(s.start_url, "http://localhost:5173/");
  EXPECT_EQ(s.app_origin, "http://localhost:5173");
  EXPECT_TRUE(s.dev_server);
}

// The development flag is true here, yet "0" in LUMENO_DEV_SERVER brings back the embedded
// client's address, so the variable outranks the build kind.
TEST(HostSettingsTest, EnvironmentOverrides) {
  const auto s = ReadHostSettings(true, "http://localhost:5019",
                                  Env({{"LUMENO_DEV_SERVER", "0"},
                                       {"LUMENO_SERVICE_URL", "https://api.example.com/api/v1"},
                                       {"LUMENO_URL_OPENER", "/tmp/opener"},
                                       {"LUMENO_TEST_CONTROL", "stdio"}}));
  EXPECT_EQ(s.start_url, "lumeno-app://localhost/");
  EXPECT_EQ(s.service_url, "https://api.example.com/api/v1");
  EXPECT_EQ(s.url_opener, "/tmp/opener");
  EXPECT_TRUE(s.test_control);
}

TEST(HostSettingsTest, TheUpdateSettingsComeFromTheBuildUnlessOverridden) {
  const UpdateDefaults build{"https://releases.example/linux/x86_64/latest.json", "KEY"};
  const auto s = ReadHostSettings(false, "http://localhost:5019", Env({}), build);
  EXPECT_EQ(s.update_endpoint, build.endpoint);
  EXPECT_EQ(s.update_public_key, "KEY");
  EXPECT_TRUE(s.update_ca_file.empty()) << "the system's certificate store by default";
  // The same build defaults are passed again, so any difference from `s` comes from the three
  // variables alone.
  const auto t = ReadHostSettings(false, "http://localhost:5019",
                                  Env({{"LUMENO_UPDATE_ENDPOINT", "https://127.0.0.1:8443/l.json"},
                                       {"LUMENO_UPDATE_PUBKEY", "TESTKEY"},
                                       {"LUMENO_UPDATE_CA_FILE", "/tmp/ca.pem"}}),
                                  build);
  EXPECT_EQ(t.update_endpoint, "https://127.0.0.1:8443/l.json");
  EXPECT_EQ(t.update_public_key, "TESTKEY");
  EXPECT_EQ(t.update_ca_file, "/tmp/ca.pem");
}

}  // namespace
}  // namespace lumeno
