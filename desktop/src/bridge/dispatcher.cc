/*
 * Turns a page's message into a call of the handler registered for its command, and the handler's
 * result into a reply that carries the message's id. Register fills the handler map and takes
 * contract names only. Dispatch then checks the message's shape, the window, the page's origin,
 * the command and the arguments, in that order, and answers with the first check that fails.
 */
#include "bridge/dispatcher.h"

#include <exception>
#include <memory>

#include "lib/page_origin.h"

namespace lumeno::bridge {
namespace {

constexpr std::string_view kMainWindow = "main";

bool HasType(const json& value, std::string_view type) {
  if (type == "string") return value.is_string();
  if (type == "number") return value.is_number();
  if (type == "boolean") return value.is_boolean();
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  // A type name outside these five matches nothing, so such an entry in the contract makes its
  // command refuse every call.
  return false;
}

json Reply(const json& id, const CommandResult& result) {
  if (result.ok) return {{"id", id}, {"ok", result.value}};
  return {{"id", id}, {"error", result.error}};
}

}  // namespace

std::string CheckArguments(const CommandSpec& entry, const json& args) {
  if (!args.is_object())
    return "Invalid arguments for " + std::string(entry.name) + ": expected an object";
  for (const ArgSpec& arg : entry.args) {
    const auto it = args.find(arg.name);
    // Every listed argument is required, and an explicit null counts as missing.
    if (it == args.end() || it->is_null()) {
      return "Invalid arguments for " + std::string(entry.name) + ": missing " +
             std::string(arg.name);
    }
    if (!HasType(*it, arg.type)) {
      return "Invalid arguments for " + std::string(entry.name) + ": " + std::string(arg.name) +
             " must be a " + std::string(arg.type);
    }
  }
  return {};
}

const CommandSpec* Dispatcher::Find(std::string_view command) const {
  for (const CommandSpec& entry : contract_) {
    if (entry.name == command) return &entry;
  }
  return nullptr;
}

Status Dispatcher::Register(std::string_view command, Handler handler) {
  if (Find(command) == nullptr)
    return Status::Error("not in the contract: " + std::string(command));
  // Registering a command again replaces its earlier handler.
  handlers_.insert_or_assign(std::string(command), std::move(handler));
  return Status::Ok();
}

std::vector<std::string> Dispatcher::Unregistered() const {
  std::vector<std::string> missing;
  for (const CommandSpec& entry : contract_) {
    if (handlers_.find(entry.name) == handlers_.end()) missing.emplace_back(entry.name);
  }
  return missing;
}

void Dispatcher::Dispatch(std::string_view window_label, std::string_view page_url,
                          const json& message, const std::function<void(json)>& send) {
  // Read before the checks so that refusals can carry it; a message that isn't an object, such as
  // [1, 2], is answered with a null id.
  const json id = message.is_object() ? message.value("id", json()) : json();
  const auto fail = [&](std::string text) {
    send(Reply(id, CommandResult::Error(std::move(text))));
  };
  if (!message.is_object() || !message.contains("command") || !message["command"].is_string()) {
    fail("Invalid message: expected {id, command, args}");
    return;
  }
  const auto command = message["command"].get<std::string>();
  // Permission check, steps 1 to 3: the main window only, showing one of the application's own
  // pages, and only commands of the contract.
  if (window_label != kMainWindow) {
    fail("Not allowed: " + command + " from window " + std::string(window_label));
    return;
  }
  if (!IsApplicationPage(page_url, app_origin_)) {
    const std::string origin = PageOrigin(page_url);
    fail("Not allowed: " + command + " from " + (origin.empty() ? "this page" : origin));
    return;
  }
  const CommandSpec* entry = Find(command);
  const auto handler = handlers_.find(command);
  if (entry == nullptr || handler == handlers_.end()) {
    fail("Not allowed: " + command);
    return;
  }
  // A message without args counts as having an empty object; an explicit null stays null and
  // CheckArguments refuses it.
  const json args = message.value("args", json::object());
  if (std::string error = CheckArguments(*entry, args); !error.empty()) {
    fail(std::move(error));
    return;
  }
  // The flag is shared because std::function copies its captures: with a plain bool, each copy of
  // done could answer once.
  auto answered = std::make_shared<bool>(false);
  Done done = [id, send, answered](CommandResult result) {
    if (*answered) return;
    *answered = true;
    send(Reply(id, result));
  };
  try {
    // Passes a copy of done, so the catch blocks can still answer. If the handler answered before
    // it threw, the flag drops the second result.
    handler->second(args, done);
  } catch (const std::exception& e) {
    done(CommandResult::Error(command + " failed: " + e.what()));
  } catch (...) {
    done(CommandResult::Error(command + " failed"));
  }
}

}  // namespace lumeno::bridge
