#pragma once

#include <filesystem>

#include "lib/host_settings.h"

namespace lumeno::xdg {

// $XDG_DATA_HOME, else $HOME/.local/share.
std::filesystem::path DataHome(const EnvLookup& env);
// $XDG_CONFIG_HOME, else $HOME/.config.
std::filesystem::path ConfigHome(const EnvLookup& env);

}  // namespace lumeno::xdg
