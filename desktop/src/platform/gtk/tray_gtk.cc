/*
 * Puts the application's icon and menu in the desktop's tray. Create checks its input, writes the
 * PNG to disk, then builds the indicator and its menu, and stops at the first failure it detects
 * with a Status. The icon has to be a file because the library is given a name and a folder to
 * look in, not image bytes. Describe reads the values back from the live indicator, so it reports
 * what the library holds.
 */
#include "platform/gtk/tray_gtk.h"

#include <libayatana-appindicator/app-indicator.h>

#include <fstream>
#include <system_error>

#include "lib/identity.h"

namespace lumeno::gtk {
namespace {

// Serves as both the icon name and the file's stem; the two must match for the lookup in icon_dir
// to succeed.
constexpr const char* kIconName = "com.lumeno.desktop-tray";

}  // namespace

AppIndicatorTray::~AppIndicatorTray() {
  if (indicator_ != nullptr) g_object_unref(indicator_);
}

Status AppIndicatorTray::Create(const TrayModel& model, const std::string& icon_png,
                                const std::filesystem::path& icon_dir,
                                const MenuEventHandler* on_event) {
  if (Status s = CheckMenuEntries(model.entries); !s.ok()) return s;
  if (icon_png.empty()) return Status::Error("the tray icon " + model.icon + " is not embedded");
  std::error_code ec;
  // The error code isn't checked here: without the folder the file can't be opened, and the flush
  // test below reports it.
  std::filesystem::create_directories(icon_dir, ec);
  const auto icon_file = icon_dir / (std::string(kIconName) + ".png");
  std::ofstream out(icon_file, std::ios::binary | std::ios::trunc);
  out.write(icon_png.data(), static_cast<std::streamsize>(icon_png.size()));
  if (!out.flush()) return Status::Error("cannot write the tray icon " + icon_file.string());
  indicator_ =
      app_indicator_new_with_path(identity::kIdentifier, kIconName,
                                  APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_dir.c_str());
  if (indicator_ == nullptr) return Status::Error("cannot create the tray icon");
  app_indicator_set_title(indicator_, model.tooltip.c_str());
  menu_ = BuildMenu(model.entries, on_event);
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  return Status::Ok();
}

nlohmann::json AppIndicatorTray::Describe() const {
  if (indicator_ == nullptr) return nullptr;
  const auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
  return {{"title", text(app_indicator_get_title(indicator_))},
          {"icon", text(app_indicator_get_icon(indicator_))},
          {"iconThemePath", text(app_indicator_get_icon_theme_path(indicator_))},
          {"active", app_indicator_get_status(indicator_) == APP_INDICATOR_STATUS_ACTIVE},
          {"menu", menu_ != nullptr ? DescribeEntries(GTK_MENU_SHELL(menu_)) : nullptr}};
}

}  // namespace lumeno::gtk
