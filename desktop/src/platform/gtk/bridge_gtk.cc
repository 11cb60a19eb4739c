#include "platform/gtk/bridge_gtk.h"

#include <nlohmann/json.hpp>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_scripts.h"
#include "scripts/bridge_js.h"

namespace lumeno::gtk {
namespace {

constexpr const char* kChannel = "lumenoBridge";

gboolean OnMessage(WebKitUserContentManager* /*manager*/, JSCValue* value,
                   WebKitScriptMessageReply* reply, gpointer data) {
  auto* handler = static_cast<BridgeMessageHandler*>(data);
  GChars text(jsc_value_to_json(value, 0));
  auto context = GObjectPtr<JSCContext>::Ref(jsc_value_get_context(value));
  webkit_script_message_reply_ref(reply);
  auto answer = [reply, context = std::make_shared<GObjectPtr<JSCContext>>(std::move(context))](
                    const std::string& json_text) {
    auto result =
        GObjectPtr<JSCValue>::Adopt(jsc_value_new_from_json(context->get(), json_text.c_str()));
    webkit_script_message_reply_return_value(reply, result.get());
    webkit_script_message_reply_unref(reply);
  };
  (*handler)(text.get() != nullptr ? text.get() : "null", std::move(answer));
  return TRUE;
}

}  // namespace

void InstallBridge(WebKitUserContentManager* manager, BridgeMessageHandler* handler) {
  const std::string signal = std::string("script-message-with-reply-received::") + kChannel;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(OnMessage), handler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannel,
                                                                         nullptr);
  AddPageScript(manager, scripts::kBridgeJs);
}

void DeliverEvent(WebKitWebView* view, const std::string& name, const std::string& payload_json) {
  const std::string script = "window.__LUMENO_HOST__?.__deliver(" + nlohmann::json(name).dump() +
                             ", " + payload_json + ");";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace lumeno::gtk
