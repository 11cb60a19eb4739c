/*
 * Builds the main window with its web view and keeps its geometry remembered. The constructor
 * prepares the view, menu and signals, restores the old geometry, shows the window and loads the
 * page last. Configure and state events run Capture, which passes the current state to the keeper;
 * closing the window also saves it. OnDestroy clears the widget pointers, so the methods can still
 * be called on an object whose window is gone. normal_ and prior_ hold GTK's logical units, while
 * state_ holds them multiplied by the scale factor.
 */
#include "platform/gtk/main_window.h"

#include <cstdio>

#include "lib/window_config.h"
#include "platform/gtk/dialogs.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/notifications.h"
#include "platform/gtk/page_scripts.h"
#include "platform/gtk/x11_time.h"
#include "scripts/link_opener_js.h"
#include "scripts/test_events_js.h"

namespace lumeno::gtk {
namespace {

GtkWidget* NewWebView(WebKitWebContext* context, WebKitUserContentManager* manager) {
  // The context and the content manager can only be given at construction, so both are set as
  // properties here.
  return GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                 "user-content-manager", manager, nullptr));
}

// Only web views the host creates exist: a page's request for a new window opens none.
GtkWidget* OnCreate(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                    gpointer /*data*/) {
  return nullptr;
}

gboolean OnDecidePolicy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer /*data*/) {
  // Only requests for a new window are refused. FALSE leaves the other decisions to WebKit's
  // default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer /*data*/) {
  std::fprintf(stderr, "lumeno-desktop: the page's process ended (reason %d); reloading\n",
               static_cast<int>(reason));
  // The view outlives its web process, and reloading starts a new one for the same address.
  webkit_web_view_reload(view);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // WebKit ends a failed load with this event too, so it does not by itself mean that the page
  // arrived.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* emit = static_cast<std::function<void(const std::string&)>*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  std::string json = R"({"event":"load-finished","uri":")";
  json += uri != nullptr ? uri : "";
  json += "\"}";
  (*emit)(json);
}

// Used before the window is on a monitor and so cannot report its own factor. A display may have
// no primary monitor; the first one then stands in, and without any monitor the factor is 1.
int ScaleFactor() {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
  if (monitor == nullptr) monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
  return monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
}

// True when the rectangle overlaps a monitor, so a window placed there can be reached.
bool OnSomeMonitor(int x, int y, int width, int height) {
  GdkDisplay* display = gdk_display_get_default();
  const GdkRectangle window{x, y, width, height};
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    // The smallest overlap is enough. On a monitor starting at x = 0, a window 800 wide at x =
    // -799 still shows one column and counts, while at -800 it does not.
    if (gdk_rectangle_intersect(&window, &area, nullptr)) return true;
  }
  return false;
}

void SetIcon(GtkWindow* window, const std::string& png) {
  if (png.empty()) return;
  auto loader = GObjectPtr<GdkPixbufLoader>::Adopt(gdk_pixbuf_loader_new());
  // Closing completes the decoding, so the image is asked for only after both calls succeed. If
  // the write fails, && skips the close, as the loader has then closed itself.
  const bool loaded =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(),
                              nullptr) != FALSE &&
      gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
  GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  // The pixbuf belongs to the loader. The window takes its own reference, so the loader can be
  // released on return.
  if (icon != nullptr) gtk_window_set_icon(window, icon);
}

// True when a window of this size covers its monitor's work area (give or take a title bar).
bool FillsWorkArea(GtkWidget* window, int width, int height) {
  // With a work area of 1920 by 1040, a height of 976 is enough (1040 - 64), and 975 is not.
  constexpr int kTitleBarAllowance = 64;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(window),
                                                          gtk_widget_get_window(window));
  if (monitor == nullptr) return false;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return width >= area.width && height >= area.height - kTitleBarAllowance;
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options) : options_(std::move(options)) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_application(window_, options_.app);
  gtk_window_set_title(window_, kMainWindow.title);
  SetIcon(window_, options_.icon_png);
  gtk_widget_set_name(GTK_WIDGET(window_), kMainWindow.label);
  gtk_window_set_role(window_, kMainWindow.label);
  gtk_window_set_resizable(window_, kMainWindow.resizable);
  gtk_window_set_decorated(window_, kMainWindow.decorated);
  GdkGeometry hints{};
  hints.min_width = kMainWindow.min_width;
  hints.min_height = kMainWindow.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_default_size(window_, kMainWindow.width, kMainWindow.height);
  state_.width = static_cast<std::uint32_t>(kMainWindow.width);
  state_.height = static_cast<std::uint32_t>(kMainWindow.height);

  // The view takes its own reference to the manager, so this one can be dropped when the
  // constructor ends.
  auto manager = GObjectPtr<WebKitUserContentManager>::Adopt(webkit_user_content_manager_new());
  // Must come before the layout below, which packs view_ into the window.
  BuildWebView(manager.get());
  if (options_.menu != nullptr) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    auto accel_group = GObjectPtr<GtkAccelGroup>::Adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(window_, accel_group.get());
    GtkWidget* bar =
        BuildMenuBar(*options_.menu, accel_group.get(), options_.on_menu_event, &view_);
    menu_bar_ = GTK_MENU_SHELL(bar);
    // The bar keeps its natural height, and the view, packed with expand and fill, gets the
    // remaining space.
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view_), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
  } else {
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  }

  // Before GTK's own handlers, which may stop the configure event; GDK has already updated the
  // window's size and state flags when the signals run.
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);
  if (options_.bridge != nullptr) {
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  }

  // Done before the window is shown, so that it first appears at its remembered place and size.
  RestoreGeometry();
  gtk_widget_show_all(GTK_WIDGET(window_));
  Present();
  // Loading comes last, when the scripts, channels and signal handlers are in place for the first
  // page.
  webkit_web_view_load_uri(view_, options_.start_url.c_str());
}

MainWindow::~MainWindow() { Destroy(); }

void MainWindow::RunScript(const std::string& script) {
  if (view_ == nullptr) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void MainWindow::ToggleDevTools() {
  if (view_ == nullptr) return;
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  // The inspector has a web view of its own only while it is open, which serves as the test for
  // closing or showing it.
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
}

void MainWindow::BuildWebView(WebKitUserContentManager* manager) {
  // The channels and scripts go into the manager before the view is created. bridge_page_ is
  // passed by address, so its view can be filled in further down.
  if (options_.bridge != nullptr) InstallBridge(manager, options_.bridge, &bridge_page_);
  if (options_.open_link != nullptr) {
    OnPageMessage(manager, "lumenoOpenLink", options_.open_link);
    AddPageScript(manager, scripts::kLinkOpenerJs);
  }
  // Both the flag and the callback are needed, since the page script would otherwise post to a
  // channel with no receiver.
  if (options_.test_events && options_.on_test_event != nullptr) {
    OnPageMessage(manager, "lumenoTestEvent", options_.on_test_event);
    AddPageScript(manager, scripts::kTestEventsJs);
  }
  view_ = WEBKIT_WEB_VIEW(NewWebView(options_.context, manager));
  bridge_page_.view = view_;
  TrackBridgePage(view_, &bridge_page_);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, kMainWindow.developer_tools);
  // Stops scripts from opening windows without a user action; OnCreate and OnDecidePolicy refuse
  // the requests that remain.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  g_signal_connect(view_, "create", G_CALLBACK(OnCreate), nullptr);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), nullptr);
  if (options_.dialogs) ConnectScriptDialogs(view_, window_);
  if (options_.notifications) ConnectNotifications(view_, G_APPLICATION(options_.app));
  if (options_.on_test_event != nullptr) {
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), options_.on_test_event);
  }
}

void MainWindow::RestoreGeometry() {
  const auto remembered =
      options_.keeper != nullptr ? options_.keeper->Remembered(kMainWindow.label) : std::nullopt;
  // The stored numbers are device pixels and GTK takes logical ones. At scale 2, a stored 1400 by
  // 900 becomes 700 by 450.
  const int scale = ScaleFactor();
  if (!remembered) {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    return;
  }
  const WindowState& s = *remembered;
  const int width = static_cast<int>(s.width) / scale;
  const int height = static_cast<int>(s.height) / scale;
  // For a maximized window x and y are those of the maximized frame, so the normal position comes
  // from prev_x and prev_y. With x = -20, prev_x = 100 and scale 1, the window is placed at 100
  // and then maximized.
  const int x = (s.maximized ? s.prev_x : s.x) / scale;
  const int y = (s.maximized ? s.prev_y : s.y) / scale;
  state_ = s;
  // Without this, the first Capture of a window restored as maximized would have no normal size to
  // store.
  normal_ = {width, height, x, y};
  gtk_window_set_default_size(window_, width, height);
  // If the monitor it was on is gone, the window keeps its size but is centred, so that it can be
  // reached.
  if (OnSomeMonitor(x, y, width, height)) {
    gtk_window_move(window_, x, y);
  } else {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_decorated(window_, s.decorated);
  // Comes after the size and position, so that leaving the maximized state has a normal rectangle
  // to return to.
  if (s.maximized) gtk_window_maximize(window_);
  if (s.fullscreen) gtk_window_fullscreen(window_);
}

void MainWindow::Present() {
  if (window_ == nullptr) return;
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_deiconify(window_);
  // A window manager may refuse focus to a request that carries an old time, so a timestamp is
  // passed along.
  gtk_window_present_with_time(window_, FocusTimestamp(GTK_WIDGET(window_)));
}

// Splits what GTK reports into the current position and the last normal rectangle. It runs on each
// configure and state event and before saving, so it must cope with sizes and flags that arrive at
// different times.
void MainWindow::Capture() {
  // Before it is realized the widget has no GDK window to ask for flags.
  if (window_ == nullptr || !gtk_widget_get_realized(GTK_WIDGET(window_))) return;
  const GdkWindowState flags = gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(window_)));
  if ((flags & GDK_WINDOW_STATE_ICONIFIED) != 0) return;  // keep the state from before
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  Normal now;
  gtk_window_get_position(window_, &now.x, &now.y);
  gtk_window_get_size(window_, &now.width, &now.height);
  state_.maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  state_.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  // Maximizing can report the new size before the flag. From 1400 by 900, an unflagged 1920 by
  // 1040 moves the old size to prior_ and becomes normal_. When the flag arrives with that same
  // size, and it fills the work area, normal_ goes back to 1400 by 900.
  if (!state_.maximized && !state_.fullscreen) {
    // Repeated events with the same rectangle must not reach the assignments, or prior_ would be
    // overwritten with the current one.
    if (!(now == normal_)) {
      prior_ = normal_;
      normal_ = now;
    }
  } else if (normal_.width == now.width && normal_.height == now.height &&
             FillsWorkArea(GTK_WIDGET(window_), now.width, now.height)) {
    normal_ = prior_;  // the maximise's size arrived before its state: not a normal size
  }
  // x and y follow the window even while it is maximized. The size and prev_x and prev_y come from
  // normal_, which is the split that RestoreGeometry relies on.
  state_.x = now.x * scale;
  state_.y = now.y * scale;
  state_.width = static_cast<std::uint32_t>(normal_.width * scale);
  state_.height = static_cast<std::uint32_t>(normal_.height * scale);
  state_.prev_x = normal_.x * scale;
  state_.prev_y = normal_.y * scale;
  state_.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  state_.decorated = gtk_window_get_decorated(window_);
  if (options_.keeper != nullptr) options_.keeper->Update(kMainWindow.label, state_);
}

void MainWindow::SaveState() {
  // Once the window is destroyed this does nothing, and the save below writes the state last
  // passed to the keeper.
  Capture();
  if (options_.keeper == nullptr) return;
  if (const Status s = options_.keeper->Save(); !s.ok()) {
    // A failed save is only reported, so it does not keep the window from closing.
    std::fprintf(stderr, "lumeno-desktop: window state not saved: %s\n", s.message().c_str());
  }
}

void MainWindow::Destroy() {
  // Destroying the widget emits "destroy", and OnDestroy sets window_ to null. A second call, such
  // as the destructor's after shutdown, therefore does nothing.
  if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

gboolean MainWindow::OnConfigure(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) {
  static_cast<MainWindow*>(self)->Capture();
  // FALSE lets GTK's own handler run too, which it needs to lay out the window at its new size.
  return FALSE;
}

gboolean MainWindow::OnWindowState(GtkWidget* /*widget*/, GdkEventWindowState* /*event*/,
                                   gpointer self) {
  static_cast<MainWindow*>(self)->Capture();
  return FALSE;
}

gboolean MainWindow::OnDelete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) {
  // The widgets still exist at this point, so the final geometry can be read.
  static_cast<MainWindow*>(self)->SaveState();
  return FALSE;  // the window closes; it is the last one, so the application ends
}

gboolean MainWindow::OnFocusIn(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  // "null" is the JSON payload: the event carries no data.
  if (window->view_ != nullptr) DeliverEvent(window->view_, "window-focus", "null");
  return FALSE;
}

// Runs both when the user closes the window and when Destroy is called. GTK releases the widgets,
// so the pointers are cleared here and not unreffed.
void MainWindow::OnDestroy(GtkWidget* /*widget*/, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  window->window_ = nullptr;
  window->view_ = nullptr;
  window->bridge_page_.view = nullptr;
  window->menu_bar_ = nullptr;
}

}  // namespace lumeno::gtk
