#pragma once

#include <functional>

namespace kelvora::shell::gtk {

// Runs `task` on the GTK main loop's thread (at once when already there).
void runOnUiThread(std::function<void()> task);

} // namespace kelvora::shell::gtk
