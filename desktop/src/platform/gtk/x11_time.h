#pragma once

#include <gtk/gtk.h>

namespace lumeno::gtk {

// A timestamp that lets the window manager give `window` the focus: the X server's current time
// on X11 (it counts as fresh user activity), GDK_CURRENT_TIME elsewhere. Kept in its own file
// because Xlib's headers define macros (Status, None, ...) that clash with ordinary names.
guint32 FocusTimestamp(GtkWidget* window);

}  // namespace lumeno::gtk
