/*
 * Answers line-based JSON commands from standard input, driven by a GLib watch on the main loop.
 * OnInput takes one line per call and passes it to HandleLine, which offers it to the extra_ hook
 * first and then handles the page commands itself. Replies go out through Emit, and so do page
 * events once stamped with the host's time. A script's reply comes later, from OnEvaluated, so
 * answers can leave in another order than their commands and the id pairs them.
 */
#include "platform/gtk/test_control.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace lumeno::gtk {
namespace {

using nlohmann::json;

// Carries the command's id across the asynchronous script call. OnEvaluated takes ownership and
// deletes it; control is only borrowed, so it must still exist when the script ends.
struct EvalCall {
  TestControl* control;
  json id;
};

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<EvalCall> call(static_cast<EvalCall*>(data));
  GError* raw_error = nullptr;
  auto value = GObjectPtr<JSCValue>::Adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, &raw_error));
  GErrorPtr error(raw_error);
  json reply = {{"id", call->id}};
  if (error.get() != nullptr) {
    reply["error"] = error.get()->message;
  } else if (!value || jsc_value_is_undefined(value.get())) {
    reply["ok"] = nullptr;
  } else {
    GChars text(jsc_value_to_json(value.get(), 0));
    reply["ok"] = text.get() != nullptr ? json::parse(text.get(), nullptr, false) : json(nullptr);
  }
  call->control->Emit(reply.dump());
}

}  // namespace

double MillisecondsSinceProcessStart() {
  // Field 22 of /proc/self/stat is the start time in clock ticks since boot.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name in field 2 may itself hold spaces or parentheses, so counting starts after
  // the last one. Skipping ") " makes field 3 the first word read, and the loop ends with field 22
  // in hand.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  // This clock also counts time in suspend, as the start time does. With 100 ticks a second, a
  // start at tick 5000 is 50 s; at 51.25 s the result is 1250.
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double now_s = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  return (now_s - start_s) * 1000.0;
}

TestControl::TestControl(ViewGetter view, Emitter emit, Extra extra)
    : view_(std::move(view)), emit_(std::move(emit)), extra_(std::move(extra)) {
  channel_ = g_io_channel_unix_new(STDIN_FILENO);
  watch_ = g_io_add_watch(channel_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnInput, this);
}

TestControl::~TestControl() {
  if (watch_ != 0) g_source_remove(watch_);
  g_io_channel_unref(channel_);
}

void TestControl::Emit(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  // Standard output is block-buffered on a pipe, so without the flush the driver could wait for a
  // line still held here.
  std::fflush(stdout);
}

void TestControl::EmitPageEvent(const std::string& event_json) {
  json event = json::parse(event_json, nullptr, false);
  if (!event.is_object()) return;
  event["hostMs"] = MillisecondsSinceProcessStart();
  Emit(event.dump());
}

gboolean TestControl::OnInput(GIOChannel* channel, GIOCondition condition, gpointer self) {
  auto* control = static_cast<TestControl*>(self);
  if ((condition & G_IO_IN) != 0) {
    gchar* raw = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &raw, &length, nullptr, nullptr);
    GChars line(raw);
    if (status == G_IO_STATUS_NORMAL && line.get() != nullptr) {
      control->HandleLine(line.get());
      return G_SOURCE_CONTINUE;
    }
    if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  }
  // Returning G_SOURCE_REMOVE destroys the watch, so the destructor must find 0 and not remove it
  // again.
  control->watch_ = 0;  // the driver closed its end
  return G_SOURCE_REMOVE;
}

void TestControl::HandleLine(const std::string& line) {
  const json command = json::parse(line, nullptr, false);
  if (!command.is_object() || !command.contains("id")) return;
  const json id = command["id"];
  // The hook runs before the window check, so its commands work without a main window. It fills in
  // a reply that already has the id.
  if (json reply = {{"id", id}}; extra_ && extra_(command, reply)) {
    Emit(reply.dump());
    return;
  }
  WebKitWebView* view = view_();
  if (view == nullptr) {
    Emit(json{{"id", id}, {"error", "no main window"}}.dump());
    return;
  }
  if (command.contains("js") && command["js"].is_string()) {
    const auto body = command["js"].get<std::string>();
    webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr,
                                                   nullptr, nullptr, OnEvaluated,
                                                   new EvalCall{this, id});
  } else if (command.value("cmd", "") == "emit" && command.value("event", json()).is_string()) {
    emit_(command["event"].get<std::string>(), command.value("payload", json()).dump());
    Emit(json{{"id", id}, {"ok", true}}.dump());
  } else if (command.value("cmd", "") == "reload") {
    webkit_web_view_reload(view);
    Emit(json{{"id", id}, {"ok", true}}.dump());
  } else {
    Emit(json{{"id", id}, {"error", "unknown command"}}.dump());
  }
}

}  // namespace lumeno::gtk
