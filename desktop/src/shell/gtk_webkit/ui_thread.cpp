#include "shell/gtk_webkit/ui_thread.h"

#include <memory>

#include <glib.h>

namespace kelvora::shell::gtk {

// Always queued, never run in place: g_main_context_invoke would run the task
// on the calling thread whenever the loop is not running (before start-up
// finishes, after the window closed), and WebKit objects must stay on the UI
// thread.
void runOnUiThread(std::function<void()> task) {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        owned.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

} // namespace kelvora::shell::gtk
