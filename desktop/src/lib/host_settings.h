#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lumeno {

// The custom scheme the embedded client is served from (plain, not https).
inline constexpr const char* kContentScheme = "lumeno-app";
inline constexpr const char* kContentOrigin = "lumeno-app://localhost";
inline constexpr const char* kDevServerUrl = "http://localhost:5173/";

// Settings the host reads once at start. Every value has a build-time default; the environment
// variables exist for development and tests (documented in desktop/README.md).
struct HostSettings {
  std::string start_url;      // the page the main window opens
  bool dev_server = false;    // true when start_url is the development server
  std::string app_origin;     // the origin of start_url: only its pages may call the host
  std::string service_url;    // the Lumeno service's base URL (CSP connect-src)
  std::string url_opener;     // program that opens external links; empty = the system handler
  bool test_control = false;  // LUMENO_TEST_CONTROL=stdio: the test driver's hook
  std::string spooler = "/usr/bin/lp";  // LUMENO_PRINT_COMMAND: absolute path of the spooler
  bool store_key_file_only = false;     // LUMENO_STORE_KEY=file: skip the secret service
  std::string update_endpoint;          // the release server's manifest address
  std::string update_public_key;        // Base64 of the minisign public-key file
  std::string update_ca_file;           // LUMENO_UPDATE_CA_FILE: trust only this certificate file
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// dev_build: the CMake option LUMENO_DESKTOP_DEV_SERVER. The variables:
//   LUMENO_DEV_SERVER=1|0       load from http://localhost:5173 (overrides the build's choice)
//   LUMENO_SERVICE_URL=<url>    the service's base URL (default: the build's)
//   LUMENO_URL_OPENER=<program> open external links with this program instead of the system's
//   LUMENO_TEST_CONTROL=stdio   accept test commands on standard input
//   LUMENO_PRINT_COMMAND=<path> the print spooler (absolute path; tests use a stand-in)
//   LUMENO_STORE_KEY=file       keep the store key in the key file, not the secret service
//   LUMENO_UPDATE_ENDPOINT=<url>, LUMENO_UPDATE_PUBKEY=<key>, LUMENO_UPDATE_CA_FILE=<pem>
//                               another release server, its key, and the only certificate
//                               authority trusted for it (tests run a release server on
//                               loopback this way)
struct UpdateDefaults {
  std::string endpoint;
  std::string public_key;
};
HostSettings ReadHostSettings(bool dev_build, const std::string& default_service_url,
                              const EnvLookup& env, const UpdateDefaults& updates = {});

// The process environment as an EnvLookup.
std::optional<std::string> ProcessEnv(const char* name);

}  // namespace lumeno
