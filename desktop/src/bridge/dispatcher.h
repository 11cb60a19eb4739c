#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/contract_types.h"
#include "lib/status.h"

namespace lumeno::bridge {

using nlohmann::json;

// A command's outcome: a JSON value or an error text (the page's rejection reason).
struct CommandResult {
  bool ok = true;
  json value;
  std::string error;

  static CommandResult Value(json v) { return {true, std::move(v), {}}; }
  static CommandResult Error(std::string text) { return {false, nullptr, std::move(text)}; }
};

using Done = std::function<void(CommandResult)>;
// A handler receives arguments already checked against the contract's names and types. It calls
// `done` exactly once, now or later (on the main thread).
using Handler = std::function<void(const json& args, Done done)>;

// The one table of commands and the one protocol: the page sends {id, command, args}, the host
// answers {id, ok} or {id, error}. The dispatcher alone turns failures (unknown command, refused
// caller, bad arguments, a throwing handler) into replies. A caller is refused unless it is the
// main window showing a page of the application's own origin: the web view may be led to any
// page, and every page it shows gets the bridge's channel. Main thread only.
class Dispatcher {
 public:
  // `app_origin`: the origin whose pages may call the host (`IsApplicationPage`).
  Dispatcher(std::span<const CommandSpec> contract, std::string app_origin)
      : contract_(contract), app_origin_(std::move(app_origin)) {}

  // Registers the handler of a command named in the contract.
  Status Register(std::string_view command, Handler handler);
  // The contract's commands that have no handler (a complete host has none).
  std::vector<std::string> Unregistered() const;

  // Handles one message from the page at `page_url` in the window labelled `window_label`;
  // `send` gets the reply (always exactly one, possibly later).
  void Dispatch(std::string_view window_label, std::string_view page_url, const json& message,
                const std::function<void(json)>& send);

 private:
  const CommandSpec* Find(std::string_view command) const;
  std::span<const CommandSpec> contract_;
  std::string app_origin_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

// Checks `args` against a command's argument list: an object holding each named argument with
// its type. Extra members are ignored. Returns the error text, empty when the arguments fit.
std::string CheckArguments(const CommandSpec& entry, const json& args);

}  // namespace lumeno::bridge
