/*
 * Picks the timestamp by the window's actual backend at run time; a window not yet realized has no
 * GdkWindow and gets GDK_CURRENT_TIME.
 */
#include "platform/gtk/x11_time.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace lumeno::gtk {

guint32 FocusTimestamp(GtkWidget* window) {
#ifdef GDK_WINDOWING_X11
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    return gdk_x11_get_server_time(gdk_window);
  }
#endif
  return GDK_CURRENT_TIME;
}

}  // namespace lumeno::gtk
