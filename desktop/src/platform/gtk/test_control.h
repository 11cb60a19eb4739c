#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lumeno::gtk {

// The test driver's hook, on only with LUMENO_TEST_CONTROL=stdio. Reads one JSON command per line
// on standard input and answers one JSON line on standard output:
//   {"id":1,"js":"return document.title"}  -> {"id":1,"ok":<JSON value>} | {"id":1,"error":"..."}
//     (the body of an async function run in the page; a returned promise is awaited)
//   {"id":2,"cmd":"reload"}                 -> {"id":2,"ok":true}
//   {"id":3,"cmd":"emit","event":"menu-print","payload":null} -> {"id":3,"ok":true}
//     (the host sends that event to the page, as the menu or the updater would)
//   {"id":4,"cmd":"menu-activate","path":["Help","About Lumeno"]} -> activates that menu entry
//     (the path starts with "Tray" for the tray's menu)
//   {"id":5,"cmd":"describe-menus"} -> {"bar": [[title, [[text, accelerator] | "-"]]], "tray": …}
// Events are lines without an id: {"event":"load-finished",...}, {"event":"first-paint",...}.
// Anyone who can set the environment of a process can already run code as that user, so the
// hook adds no privilege. Main thread only.
class TestControl {
 public:
  using ViewGetter = std::function<WebKitWebView*()>;
  using Emitter = std::function<void(const std::string& name, const std::string& payload_json)>;
  // Handles the shell's own commands (menus, tray); true when it answered `command`.
  using Extra = std::function<bool(const nlohmann::json& command, nlohmann::json& reply)>;
  TestControl(ViewGetter view, Emitter emit, Extra extra);
  ~TestControl();
  TestControl(const TestControl&) = delete;
  TestControl& operator=(const TestControl&) = delete;

  // Writes one event line; page events arrive as JSON text and get the host's clock added.
  void EmitPageEvent(const std::string& event_json);
  void Emit(const std::string& line);

 private:
  void HandleLine(const std::string& line);
  static gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer self);

  ViewGetter view_;
  Emitter emit_;
  Extra extra_;
  GIOChannel* channel_ = nullptr;
  guint watch_ = 0;
};

// Milliseconds since the process started (for first-paint timing).
double MillisecondsSinceProcessStart();

}  // namespace lumeno::gtk
