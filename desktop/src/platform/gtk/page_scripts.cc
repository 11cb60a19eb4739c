/*
 * Injects host scripts into pages and carries the string messages they post back to C++ callbacks.
 * A script reaches only channels that OnPageMessage has registered on the same manager, under the
 * same name.
 */
#include "platform/gtk/page_scripts.h"

#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace lumeno::gtk {
namespace {

void OnScriptMessage(WebKitUserContentManager* /*manager*/, WebKitJavascriptResult* result,
                     gpointer data) {
  auto* handler = static_cast<std::function<void(const std::string&)>*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Other value types are dropped without a call, so a page has to serialise objects before
  // posting.
  if (!jsc_value_is_string(value)) return;
  GChars text(jsc_value_to_string(value));
  (*handler)(text.get());
}

}  // namespace

std::string BindPageScript(std::string_view script) {
  std::string bound =
      "(() => {\n"
      "  const handlers = window.webkit.messageHandlers;\n"
      "  const post = (channel, message) => handlers[channel].postMessage(message);\n"
      "  (";
  // The file holds one expression statement; drop its closing semicolon to use it as a value.
  while (!script.empty() &&
         (script.back() == ';' || script.back() == '\n' || script.back() == ' ')) {
    script.remove_suffix(1);
  }
  bound += script;
  // The same function fills both parameters, since postMessage itself returns the promise on a
  // channel with replies. A script "f;\n" is trimmed to "f" and ends up as "(f)(post, post);".
  bound += ")(post, post);\n})();\n";
  return bound;
}

void AddPageScript(WebKitUserContentManager* manager, std::string_view script) {
  const std::string source = BindPageScript(script);
  WebKitUserScript* user_script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, user_script);
  // The manager holds its own reference to the script.
  webkit_user_script_unref(user_script);
}

void OnPageMessage(WebKitUserContentManager* manager, const char* channel,
                   std::function<void(const std::string&)>* on_message) {
  // The channel is the signal's detail, so the handler hears that channel alone. Connecting before
  // registering means no early message is missed.
  const std::string signal = std::string("script-message-received::") + channel;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(OnScriptMessage), on_message);
  webkit_user_content_manager_register_script_message_handler(manager, channel);
}

}  // namespace lumeno::gtk
