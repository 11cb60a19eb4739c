/*
 * Grants the page's origin notification permission and forwards each notification WebKit raises to
 * the desktop through GApplication. AllowNotificationsFrom sets up the context, while
 * ConnectNotifications hooks one view; the application pointer is borrowed as signal data, so it
 * must outlive that connection.
 */
#include "platform/gtk/notifications.h"

#include "platform/gtk/gobject_ptr.h"

namespace lumeno::gtk {
namespace {

gboolean OnPermissionRequest(WebKitWebView* /*view*/, WebKitPermissionRequest* request,
                             gpointer /*data*/) {
  // FALSE leaves other kinds of request to WebKit's default handling.
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  webkit_permission_request_allow(request);
  return TRUE;
}

gboolean OnShowNotification(WebKitWebView* /*view*/, WebKitNotification* notification,
                            gpointer data) {
  auto native = GObjectPtr<GNotification>::Adopt(
      g_notification_new(webkit_notification_get_title(notification)));
  g_notification_set_body(native.get(), webkit_notification_get_body(notification));
  // The tag serves as the notification id, so a later one with the same tag replaces the earlier
  // one.
  g_application_send_notification(G_APPLICATION(data), webkit_notification_get_tag(notification),
                                  native.get());
  // TRUE tells WebKit the notification has been shown, which stops its own display.
  return TRUE;
}

}  // namespace

void AllowNotificationsFrom(WebKitWebContext* context, const char* page_url) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(page_url);
  GList* allowed = g_list_append(nullptr, origin);
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(origin);
}

void ConnectNotifications(WebKitWebView* view, GApplication* app) {
  g_signal_connect(view, "permission-request", G_CALLBACK(OnPermissionRequest), nullptr);
  g_signal_connect(view, "show-notification", G_CALLBACK(OnShowNotification), app);
}

}  // namespace lumeno::gtk
