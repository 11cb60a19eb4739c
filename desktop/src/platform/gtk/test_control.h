#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

namespace lumeno::gtk {

// The test driver's hook, on only with LUMENO_TEST_CONTROL=stdio. Reads one JSON command per line
// on standard input and answers one JSON line on standard output:
//   {"id":1,"js":"return document.title"}  -> {"id":1,"ok":<JSON value>} | {"id":1,"error":"..."}
//     (the body of an async function run in the page; a returned promise is awaited)
//   {"id":2,"cmd":"reload"}                 -> {"id":2,"ok":true}
//   {"id":3,"cmd":"emit","event":"menu-print","payload":null} -> {"id":3,"ok":true}
//     (the host sends that event to the page, as the menu or the updater would)
// Events are lines without an id: {"event":"load-finished",...}, {"event":"first-paint",...}.
// Anyone who can set the environment of a process can already run code as that user, so the
// hook adds no privilege. Main thread only.
class TestControl {
 public:
  using ViewGetter = std::function<WebKitWebView*()>;
  using Emitter = std::function<void(const std::string& name, const std::string& payload_json)>;
  TestControl(ViewGetter view, Emitter emit);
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
  GIOChannel* channel_ = nullptr;
  guint watch_ = 0;
};

// Milliseconds since the process started (for first-paint timing).
double MillisecondsSinceProcessStart();

}  // namespace lumeno::gtk
