#pragma once

#include <webkit2/webkit2.h>

namespace lumeno::gtk {

// The notifications facility: the page's Notification objects become native notifications sent
// through the application (GNotification); the page's origin is granted the permission.
void AllowNotificationsFrom(WebKitWebContext* context, const char* page_url);
void ConnectNotifications(WebKitWebView* view, GApplication* app);

}  // namespace lumeno::gtk
