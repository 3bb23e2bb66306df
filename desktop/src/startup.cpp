/*
 * Start-up helpers: one prepares the web view's data folder under APPDATA, one scans the command
 * line for the automation flag, and one builds the test-only bound object whose method forwards
 * events through the app's context.
 */
#include "startup.h"

#include <cstring>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

namespace kelvora {

namespace fs = std::filesystem;

std::optional<fs::path> prepareUserDataFolder(const char* appdata) {
    if (!appdata || !*appdata) return std::nullopt;
    const fs::path folder = fs::path(appdata) / "KelvoraChat" / "WebView2";
    std::error_code error;
    std::vector<fs::path> created;
    // Records each missing folder from the leaf upward before creating any of them, so only
    // folders this call creates get their mode replaced.
    for (fs::path missing = folder; !missing.empty() && !fs::exists(missing, error);
         missing = missing.parent_path()) {
        created.push_back(missing);
        // Stops at the root, whose parent is itself, so the walk cannot loop forever.
        if (missing == missing.parent_path()) break;
    }
    fs::create_directories(folder, error); // failure ignored
    for (const auto& dir : created) {
        fs::permissions(dir, fs::perms(0755), fs::perm_options::replace, error);
    }
    return folder;
}

bool automationRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) return true;
    }
    return false;
}

shell::BoundObject automationTestHooks(App& app) {
    return {"kelvora.Test",
            {{"EmitEvent", [&app](const nlohmann::json& args) -> nlohmann::json {
                  // Requires exactly two string arguments, such as ["name", "payload"]; anything
                  // else throws and rejects the page's promise.
                  if (args.size() != 2 || !args[0].is_string() || !args[1].is_string()) {
                      throw std::invalid_argument("EmitEvent takes a name and a payload");
                  }
                  if (!app.context()) throw std::runtime_error("the shell has not started");
                  app.context()->emitEvent(args[0].get<std::string>(), args[1].get<std::string>());
                  return true;
              }}}};
}

} // namespace kelvora
