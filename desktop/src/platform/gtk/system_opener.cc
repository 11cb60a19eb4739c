/*
 * Turns an address into one launch, by a configured program or the desktop's default handler, and
 * maps GLib's gboolean and GError onto a Status.
 */
#include "platform/gtk/system_opener.h"

#include <gio/gio.h>

#include "platform/gtk/gobject_ptr.h"

namespace lumeno::gtk {

Status GioOpener::Open(const std::string& url) {
  GError* raw = nullptr;
  if (!program_.empty()) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): GLib's argv is not const-correct
    gchar* argv[] = {const_cast<gchar*>(program_.c_str()), const_cast<gchar*>(url.c_str()),
                     nullptr};
    // Success means the program was started, not that it opened the address. The search flag lets
    // program_ be a bare name found on PATH.
    const gboolean ok =
        g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &raw);
    GErrorPtr error(raw);
    return ok != FALSE ? Status::Ok() : Status::Error(error.get()->message);
  }
  const gboolean ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw);
  GErrorPtr error(raw);
  return ok != FALSE ? Status::Ok() : Status::Error(error.get()->message);
}

}  // namespace lumeno::gtk
