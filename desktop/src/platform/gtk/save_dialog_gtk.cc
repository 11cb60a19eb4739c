/*
 * Provides the save dialog, background work and program launching for the GTK backend. None of the
 * three makes its caller wait for the outcome: the dialog answers from its response signal,
 * background results return through RunOnMainThread, and a launch reports only whether the program
 * started.
 */
#include "platform/gtk/save_dialog_gtk.h"

#include <memory>
#include <thread>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_thread.h"

namespace lumeno::gtk {
namespace {

struct SaveRequest {
  std::function<void(std::optional<std::string>)> done;
};

void OnResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the request that Ask allocated, so it is freed on return.
  std::unique_ptr<SaveRequest> request(static_cast<SaveRequest*>(data));
  std::optional<std::string> picked;
  if (response == GTK_RESPONSE_ACCEPT) {
    GChars path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    // Without a local path `picked` stays empty, which the caller sees as a cancel.
    if (path.get() != nullptr) picked = path.get();
  }
  // Ask leaves its reference to the dialog for this handler to drop.
  g_object_unref(dialog);
  request->done(std::move(picked));
}

}  // namespace

void GtkSaveDialog::Ask(const std::string& default_name,
                        const std::vector<bridge::FileFilter>& filters,
                        std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Save File", parent_(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Keeps what follows the last slash: "a/b.csv" gives position 1 and "b.csv". With no slash, npos
  // + 1 wraps to 0 and the whole name stays.
  const std::string name = default_name.substr(default_name.find_last_of('/') + 1);
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();  // the chooser takes it
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& ext : filter.extensions) {
      // Extensions come without a dot: "csv" becomes "*.csv".
      gtk_file_filter_add_pattern(gtk_filter, ("*." + ext).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), new SaveRequest{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// `work` runs on its own detached thread and must not touch GTK, while `done` runs on the main
// thread. The shared pointer keeps the posted callback copyable without copying the result.
void ThreadRunner::Run(std::function<bridge::CommandResult()> work, bridge::Done done) {
  std::thread([work = std::move(work), done = std::move(done)]() mutable {
    auto result = std::make_shared<bridge::CommandResult>(work());
    RunOnMainThread([done = std::move(done), result] { done(*result); });
  }).detach();
}

Status SpawnLauncher::Start(const std::vector<std::string>& argv) {
  // These pointers borrow the strings in `argv`, which outlive the spawn call.
  std::vector<gchar*> args;
  args.reserve(argv.size() + 1);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): GLib's argv is not const-correct
  for (const auto& arg : argv) args.push_back(const_cast<gchar*>(arg.c_str()));
  args.push_back(nullptr);
  GError* raw = nullptr;
  // PATH is not searched with these flags, so the first argument must be a path to the program.
  const gboolean ok = g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_DEFAULT, nullptr,
                                    nullptr, nullptr, &raw);
  GErrorPtr error(raw);
  return ok != FALSE ? Status::Ok() : Status::Error(error.get()->message);
}

}  // namespace lumeno::gtk
