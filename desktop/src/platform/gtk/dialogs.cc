/*
 * Shows the page's alert and confirm as native GTK message boxes. One handler serves both kinds,
 * and returns FALSE for the other dialog types so that WebKit shows its own.
 */
#include "platform/gtk/dialogs.h"

#include "lib/identity.h"

namespace lumeno::gtk {
namespace {

gboolean OnScriptDialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog, gpointer data) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  // The page's text is passed as an argument to "%s", so a percent sign in it is not read as a
  // format.
  GtkWidget* box = gtk_message_dialog_new(
      GTK_WINDOW(data),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
      confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), identity::kProductName);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  // This runs a nested main loop until the box is answered, so other main-loop work can still run
  // meanwhile.
  const int answer = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  // Closing the box without a button gives a response other than OK and so counts as Cancel.
  if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, answer == GTK_RESPONSE_OK);
  return TRUE;
}

}  // namespace

void ConnectScriptDialogs(WebKitWebView* view, GtkWindow* parent) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), parent);
}

}  // namespace lumeno::gtk
