/*
 * Turns the environment and the build's defaults into one settings object. The lookup is passed
 * in, so ReadHostSettings can be fed from something other than the process environment.
 */
#include "lib/host_settings.h"

#include <cstdlib>

#include "lib/page_origin.h"

namespace lumeno {

HostSettings ReadHostSettings(bool dev_build, const std::string& default_service_url,
                              const EnvLookup& env, const UpdateDefaults& updates) {
  HostSettings s;
  s.dev_server = dev_build;
  // A value other than "1" turns the development server off, even in a development build.
  if (const auto dev = env("LUMENO_DEV_SERVER")) s.dev_server = *dev == "1";
  s.start_url = s.dev_server ? kDevServerUrl : std::string(kContentOrigin) + "/";
  // Derived from the start URL, so it follows the choice of server.
  s.app_origin = PageOrigin(s.start_url);
  s.service_url = env("LUMENO_SERVICE_URL").value_or(default_service_url);
  s.url_opener = env("LUMENO_URL_OPENER").value_or("");
  s.test_control = env("LUMENO_TEST_CONTROL").value_or("") == "stdio";
  // A value that is not an absolute path is ignored and the default spooler stays.
  if (const auto spooler = env("LUMENO_PRINT_COMMAND"); spooler && spooler->starts_with('/')) {
    s.spooler = *spooler;
  }
  s.store_key_file_only = env("LUMENO_STORE_KEY").value_or("") == "file";
  s.update_endpoint = env("LUMENO_UPDATE_ENDPOINT").value_or(updates.endpoint);
  s.update_public_key = env("LUMENO_UPDATE_PUBKEY").value_or(updates.public_key);
  s.update_ca_file = env("LUMENO_UPDATE_CA_FILE").value_or("");
  return s;
}

std::optional<std::string> ProcessEnv(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at start only
  // A variable set to nothing counts as unset, so value_or falls back to the default.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace lumeno
