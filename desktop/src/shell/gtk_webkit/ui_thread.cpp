#include "shell/gtk_webkit/ui_thread.h"

#include <memory>

#include <glib.h>

namespace kelvora::shell::gtk {

void runOnUiThread(std::function<void()> task) {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        owned.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

} // namespace kelvora::shell::gtk
