/*
 * Carries JSON between the page and the host in both directions. A message posted on the channel
 * reaches OnMessage, which turns it into text, works out the sender from the shared BridgePage and
 * passes the handler a function that answers the page. OnLoadChanged keeps the committed address
 * in that BridgePage current. DeliverEvent goes the other way and runs a small script in the page.
 */
#include "platform/gtk/bridge_gtk.h"

#include <nlohmann/json.hpp>

#include "lib/page_origin.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_scripts.h"
#include "scripts/bridge_js.h"

namespace lumeno::gtk {
namespace {

constexpr const char* kChannel = "lumenoBridge";

// Both pointers are borrowed. The signal connection owns the Channel and deletes it on disconnect,
// but not what it points to.
struct Channel {
  BridgeMessageHandler* handler;
  const BridgePage* page;
};

gboolean OnMessage(WebKitUserContentManager* /*manager*/, JSCValue* value,
                   WebKitScriptMessageReply* reply, gpointer data) {
  const auto* channel = static_cast<const Channel*>(data);
  // Messages carry no sender here: the host refuses every page but the application's own
  // (Dispatcher), so the sender is named only when the view's committed and current pages agree.
  const BridgePage& page = *channel->page;
  const char* current = page.view != nullptr ? webkit_web_view_get_uri(page.view) : nullptr;
  const std::string sender = BridgeSender(page.committed_uri, current != nullptr ? current : "");
  GChars text(jsc_value_to_json(value, 0));
  // The answer may come after this callback has returned, so the context needs a reference of its
  // own to build the result in.
  auto context = GObjectPtr<JSCContext>::Ref(jsc_value_get_context(value));
  // Keeps the reply alive until the answer is given. The unref in the lambda balances this one,
  // which is why the answer may be called once only.
  webkit_script_message_reply_ref(reply);
  // std::function needs a copyable callable and GObjectPtr can only be moved, hence the shared_ptr
  // around it.
  auto answer = [reply, context = std::make_shared<GObjectPtr<JSCContext>>(std::move(context))](
                    const std::string& json_text) {
    auto result =
        GObjectPtr<JSCValue>::Adopt(jsc_value_new_from_json(context->get(), json_text.c_str()));
    webkit_script_message_reply_return_value(reply, result.get());
    webkit_script_message_reply_unref(reply);
  };
  (*channel->handler)(sender, text.get() != nullptr ? text.get() : "null", std::move(answer));
  return TRUE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  static_cast<BridgePage*>(data)->committed_uri = uri != nullptr ? uri : "";
}

}  // namespace

void InstallBridge(WebKitUserContentManager* manager, BridgeMessageHandler* handler,
                   const BridgePage* page) {
  // The detail after "::" must equal the name registered below. Connecting before registering
  // means no message can arrive without a listener.
  const std::string signal = std::string("script-message-with-reply-received::") + kChannel;
  g_signal_connect_data(
      manager, signal.c_str(), G_CALLBACK(OnMessage), new Channel{handler, page},
      [](gpointer data, GClosure* /*closure*/) { delete static_cast<Channel*>(data); },
      G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannel,
                                                                         nullptr);
  AddPageScript(manager, scripts::kBridgeJs);
}

void TrackBridgePage(WebKitWebView* view, BridgePage* page) {
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), page);
}

void DeliverEvent(WebKitWebView* view, const std::string& name, const std::string& payload_json) {
  // dump() quotes and escapes the name, while the payload goes in as it stands and so must already
  // be JSON text. The name window-focus with the payload null ends in __deliver("window-focus",
  // null). The ?. makes the call do nothing in a page without the host object.
  const std::string script = "window.__LUMENO_HOST__?.__deliver(" + nlohmann::json(name).dump() +
                             ", " + payload_json + ");";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace lumeno::gtk
