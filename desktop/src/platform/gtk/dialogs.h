#pragma once

#include <webkit2/webkit2.h>

namespace lumeno::gtk {

// The dialogs facility's page side: the page's alert shows a native message box; its confirm a
// native OK/Cancel box whose answer is returned to the caller before it goes on (the box is
// modal and synchronous). Prompt and leave-page boxes stay WebKit's own.
void ConnectScriptDialogs(WebKitWebView* view, GtkWindow* parent);

}  // namespace lumeno::gtk
