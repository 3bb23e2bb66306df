#pragma once

#include <filesystem>
#include <optional>

#include "app.h"
#include "shell/shell.h"

namespace kelvora {

// The web view's data folder from the APPDATA variable: <APPDATA>/KelvoraChat/
// WebView2, created (0755, parents too) when missing. A creation failure is
// ignored (the web view reports its own trouble). Unset or empty APPDATA:
// nullopt, and the shell's own default applies.
std::optional<std::filesystem::path> prepareUserDataFolder(const char* appdata);

// True when WebKit's WebDriver launched us (it passes "--automation").
bool automationRequested(int argc, char** argv);

// Test hooks bound only under automation, at window.go.kelvora.Test:
//   EmitEvent(name, payload): emits a host event to the page, as the update
//   service would, so an end-to-end test can watch it arrive.
shell::BoundObject automationTestHooks(App& app);

} // namespace kelvora
