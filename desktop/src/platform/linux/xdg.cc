/*
 * Picks the user's data and configuration folders from the environment.
 */
#include "platform/linux/xdg.h"

namespace lumeno::xdg {
namespace {

std::filesystem::path BaseDir(const EnvLookup& env, const char* var, const char* fallback) {
  // A relative or empty value counts as unset; without HOME as well, ConfigHome gives
  // /tmp/.config.
  if (const auto dir = env(var); dir && std::filesystem::path(*dir).is_absolute()) return *dir;
  return std::filesystem::path(env("HOME").value_or("/tmp")) / fallback;
}

}  // namespace

std::filesystem::path DataHome(const EnvLookup& env) {
  return BaseDir(env, "XDG_DATA_HOME", ".local/share");
}

std::filesystem::path ConfigHome(const EnvLookup& env) {
  return BaseDir(env, "XDG_CONFIG_HOME", ".config");
}

}  // namespace lumeno::xdg
