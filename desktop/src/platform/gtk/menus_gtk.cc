/*
 * Turns menu descriptions into GTK widgets, routes their activations, and reads finished widgets
 * back as JSON. CheckMenu and CheckMenuEntries have to pass before anything is built, because
 * BuildItem adds an accelerator without looking at whether it parsed. Ordinary entries report
 * their id to the caller's handler, while editing entries run a WebKit command on the view; both
 * kinds carry a small heap record that the signal connection owns. FindMenuItem and the Describe
 * functions work on the live widgets alone, so they see what was really built.
 */
#include "platform/gtk/menus_gtk.h"

#include <nlohmann/json.hpp>

namespace lumeno::gtk {
namespace {

using Kind = MenuEntry::Kind;

// Signal data of an ordinary entry. The id is a copy, so the entry list may go away after
// building; the handler is borrowed and must stay alive as long as the item.
struct Activation {
  std::string id;
  const MenuEventHandler* on_event;
};

// GLib calls this when the signal connection goes away, for instance with its item, so the record
// lives exactly as long as the handler that reads it.
void DeleteActivation(gpointer data, GClosure* /*closure*/) {
  delete static_cast<Activation*>(data);
}

void OnActivate(GtkMenuItem* /*item*/, gpointer data) {
  const auto* activation = static_cast<Activation*>(data);
  // An empty std::function throws when called, so it is skipped; the pointer to it must not be
  // null.
  if (*activation->on_event) (*activation->on_event)(activation->id);
}

struct Editing {
  const char* command;
  // The address of the owner's view pointer, not its value: it is read at each activation, so a
  // view set or cleared after the menu was built is noticed.
  WebKitWebView* const* view;
};

void DeleteEditing(gpointer data, GClosure* /*closure*/) { delete static_cast<Editing*>(data); }

void OnEdit(GtkMenuItem* /*item*/, gpointer data) {
  const auto* editing = static_cast<Editing*>(data);
  if (*editing->view != nullptr) {
    webkit_web_view_execute_editing_command(*editing->view, editing->command);
  }
}

// A null result is how BuildItem tells an ordinary entry from an editing one, so a new editing
// kind needs a case both here and in StandardAccelerator.
const char* EditingCommand(Kind kind) {
  switch (kind) {
    case Kind::kCut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case Kind::kCopy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case Kind::kPaste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case Kind::kSelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case Kind::kItem:
    case Kind::kSeparator:
      break;
  }
  return nullptr;
}

// The shortcut the system gives each standard entry (shown; the page's own key handling acts).
const char* StandardAccelerator(Kind kind) {
  switch (kind) {
    case Kind::kCut:
      return "<Primary>x";
    case Kind::kCopy:
      return "<Primary>c";
    case Kind::kPaste:
      return "<Primary>v";
    case Kind::kSelectAll:
      return "<Primary>a";
    case Kind::kItem:
    case Kind::kSeparator:
      break;
  }
  return nullptr;
}

// Sets only the text beside the label and registers nothing with an accelerator group, so GTK does
// not take the key press from the page. The cast relies on the item having been made with a label,
// whose child is a GtkAccelLabel.
void ShowAccelerator(GtkWidget* item, const char* accelerator) {
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(accelerator, &key, &mods);
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, mods);
}

// `view` may be null only for entries that are not editing kinds, since OnEdit dereferences it.
// The menu that the item is appended to takes ownership of it.
GtkWidget* BuildItem(const MenuEntry& entry, GtkAccelGroup* accel_group,
                     const MenuEventHandler* on_event, WebKitWebView* const* view) {
  if (entry.kind == Kind::kSeparator) return gtk_separator_menu_item_new();
  GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
  if (const char* command = EditingCommand(entry.kind)) {
    g_signal_connect_data(item, "activate", G_CALLBACK(OnEdit), new Editing{command, view},
                          DeleteEditing, GConnectFlags{});
    ShowAccelerator(item, StandardAccelerator(entry.kind));
    return item;
  }
  g_signal_connect_data(item, "activate", G_CALLBACK(OnActivate),
                        new Activation{entry.id, on_event}, DeleteActivation, GConnectFlags{});
  // A popup menu passes no accelerator group, so an accelerator on one of its entries is neither
  // registered nor shown.
  if (!entry.accelerator.empty() && accel_group != nullptr) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(GtkAccelerator(entry.accelerator).c_str(), &key, &mods);
    gtk_widget_add_accelerator(item, "activate", accel_group, key, mods, GTK_ACCEL_VISIBLE);
  }
  return item;
}

std::string Label(GtkWidget* item) {
  const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
  return text != nullptr ? text : "";
}

}  // namespace

// Peels off one modifier per '+', then treats the remainder as the key. For "CmdOrCtrl+Shift+I"
// the output grows to "<Primary>", then "<Primary><Shift>", and the remaining "I" is lowered to
// give "<Primary><Shift>i".
std::string GtkAccelerator(const std::string& accelerator) {
  std::string out;
  std::string rest = accelerator;
  while (true) {
    const auto plus = rest.find('+');
    if (plus == std::string::npos) break;
    const std::string modifier = rest.substr(0, plus);
    if (modifier == "CmdOrCtrl" || modifier == "Ctrl" || modifier == "Control") {
      out += "<Primary>";
    } else if (modifier == "Shift") {
      out += "<Shift>";
    } else if (modifier == "Alt") {
      out += "<Alt>";
    } else {
      // One unknown modifier rejects the whole text. A literal plus as the key ends here too:
      // "Ctrl++" leaves "+", which splits into an empty modifier, so that key has to be written by
      // name, as "Ctrl+plus".
      return "";
    }
    rest = rest.substr(plus + 1);
  }
  // Only single characters are lowered; longer key names such as "F5" are case-sensitive in GDK
  // and must keep their spelling.
  if (rest.size() == 1) rest[0] = static_cast<char>(g_ascii_tolower(rest[0]));
  out += rest;
  // The parser reports failure by setting the key to zero, which also catches an empty or misspelt
  // key name.
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(out.c_str(), &key, &mods);
  return key != 0 ? out : "";
}

Status CheckMenuEntries(const std::vector<MenuEntry>& entries) {
  for (const auto& entry : entries) {
    // Separators and editing entries need no id, and their accelerators come from
    // StandardAccelerator, so the entry's own fields are not looked at.
    if (entry.kind != Kind::kItem) continue;
    if (entry.id.empty()) return Status::Error("the entry \"" + entry.text + "\" has no id");
    if (!entry.accelerator.empty() && GtkAccelerator(entry.accelerator).empty()) {
      return Status::Error("the accelerator " + entry.accelerator + " of \"" + entry.text +
                           "\" names no key");
    }
  }
  return Status::Ok();
}

Status CheckMenu(const std::vector<Submenu>& menu) {
  for (const auto& submenu : menu) {
    if (Status s = CheckMenuEntries(submenu.entries); !s.ok()) return s;
  }
  return Status::Ok();
}

// The widgets are returned unshown, unlike those of BuildMenu, so the caller has to show them.
GtkWidget* BuildMenuBar(const std::vector<Submenu>& menu, GtkAccelGroup* accel_group,
                        const MenuEventHandler* on_event, WebKitWebView* const* view) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const auto& submenu : menu) {
    GtkWidget* top = gtk_menu_item_new_with_label(submenu.title.c_str());
    GtkWidget* items = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(items), accel_group);
    for (const auto& entry : submenu.entries) {
      gtk_menu_shell_append(GTK_MENU_SHELL(items), BuildItem(entry, accel_group, on_event, view));
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

GtkWidget* BuildMenu(const std::vector<MenuEntry>& entries, const MenuEventHandler* on_event) {
  GtkWidget* menu = gtk_menu_new();
  for (const auto& entry : entries) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), BuildItem(entry, nullptr, on_event, nullptr));
  }
  // A popup is not packed into a window whose show_all would reach it, so its items are made
  // visible here.
  gtk_widget_show_all(menu);
  return menu;
}

// Matches one path element per level: {"Edit", "Copy"} finds "Edit" in the bar, then searches its
// submenu for {"Copy"}. If that search fails, the loop goes on to later siblings with the same
// label.
GtkMenuItem* FindMenuItem(GtkMenuShell* shell, const std::vector<std::string>& path) {
  if (shell == nullptr || path.empty()) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  GtkMenuItem* found = nullptr;
  for (GList* l = children; l != nullptr && found == nullptr; l = l->next) {
    auto* widget = GTK_WIDGET(l->data);
    if (!GTK_IS_MENU_ITEM(widget) || Label(widget) != path.front()) continue;
    if (path.size() == 1) {
      found = GTK_MENU_ITEM(widget);
    } else {
      GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
      found = sub != nullptr ? FindMenuItem(GTK_MENU_SHELL(sub), {path.begin() + 1, path.end()})
                             : nullptr;
    }
  }
  // Only the list nodes belong to the caller; the widgets stay owned by the shell.
  g_list_free(children);
  return found;
}

// Looks in two places because BuildItem sets shortcuts in two ways: ShowAccelerator stores the key
// in the label alone, while gtk_widget_add_accelerator registers a closure with the group. The
// closures are searched only if the label gave no key.
std::string AcceleratorOf(GtkWidget* item) {
  guint key = 0;
  GdkModifierType mods{};
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
  if (GTK_IS_ACCEL_LABEL(label)) gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &mods);
  GList* closures = gtk_widget_list_accel_closures(item);
  for (GList* l = closures; l != nullptr && key == 0; l = l->next) {
    auto* closure = static_cast<GClosure*>(l->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    // The group can only be searched through a predicate, so this one compares closure addresses
    // to find the key registered for this very closure.
    const auto same = [](GtkAccelKey* /*k*/, GClosure* c, gpointer data) -> gboolean {
      return c == data ? TRUE : FALSE;
    };
    if (GtkAccelKey* found =
            group != nullptr ? gtk_accel_group_find(group, same, closure) : nullptr) {
      key = found->accel_key;
      mods = found->accel_mods;
    }
  }
  g_list_free(closures);
  if (key == 0) return "";
  gchar* name = gtk_accelerator_name(key, mods);
  std::string out = name;
  g_free(name);
  return out;
}

nlohmann::json DescribeEntries(GtkMenuShell* menu) {
  // Starting from an explicit array makes an empty menu come out as [] and not as null.
  nlohmann::json entries = nlohmann::json::array();
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* l = children; l != nullptr; l = l->next) {
    auto* widget = GTK_WIDGET(l->data);
    if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) {
      entries.push_back("-");
    } else if (GTK_IS_MENU_ITEM(widget)) {
      entries.push_back({Label(widget), AcceleratorOf(widget)});
    }
  }
  g_list_free(children);
  return entries;
}

nlohmann::json DescribeMenuBar(GtkMenuShell* bar) {
  nlohmann::json out = nlohmann::json::array();
  GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* l = children; l != nullptr; l = l->next) {
    auto* widget = GTK_WIDGET(l->data);
    GtkWidget* sub =
        GTK_IS_MENU_ITEM(widget) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)) : nullptr;
    // Bar items without a submenu are left out. The braces build a two-element array, the title
    // followed by its entries.
    if (sub != nullptr) out.push_back({Label(widget), DescribeEntries(GTK_MENU_SHELL(sub))});
  }
  g_list_free(children);
  return out;
}

}  // namespace lumeno::gtk
