/*
 * Hands a callable to the default main context, where RunTask calls it once. The callable travels
 * as a heap object, since GLib passes a plain pointer.
 */
#include "platform/gtk/main_thread.h"

#include <glib.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace lumeno::gtk {
namespace {

gboolean RunTask(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  try {
    (*task)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumeno-desktop: main-loop task failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "lumeno-desktop: main-loop task failed\n");
  }
  // Removes the source after one run; G_SOURCE_CONTINUE would repeat the task.
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void RunOnMainThread(std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  // release() passes ownership to GLib, which calls DeleteTask when it is finished with the task.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, RunTask, owned.release(), DeleteTask);
}

}  // namespace lumeno::gtk
