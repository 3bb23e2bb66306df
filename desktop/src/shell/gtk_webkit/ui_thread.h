#pragma once

#include <functional>

namespace kelvora::shell::gtk {

// Queues `task` to run on the GTK main loop's thread; safe from any thread.
void runOnUiThread(std::function<void()> task);

} // namespace kelvora::shell::gtk
