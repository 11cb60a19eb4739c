#pragma once

#include <span>
#include <string_view>

namespace lumeno::bridge {

// One named argument of a bridge command and its JSON type: "string", "number", "boolean",
// "object" or "array".
struct ArgSpec {
  std::string_view name;
  std::string_view type;
};

// One command of the bridge contract (web/desktop/bridge-contract.json). Facility commands pass
// the permission check; custom commands (print_pdf, install_update) are open to the main page.
struct CommandSpec {
  std::string_view name;
  bool facility;
  std::span<const ArgSpec> args;
  std::string_view result;
};

}  // namespace lumeno::bridge
