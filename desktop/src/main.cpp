// Kelvora Chat desktop host: start-up and the window's options.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

#include "app.h"
#include "build_config.h"
#include "shell/shell.h"
#include "startup.h"
#include "startup_trace.h"

const kelvora::assets::AssetTree& kelvoraClientTree();

namespace {

// Splits a build setting that lists origins separated by whitespace; runs of spaces and an empty
// text give no empty items.
std::vector<std::string> splitSpaces(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; in >> item;) out.push_back(item);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kelvora;
    traceStartup("main");

    App app(AppConfig{build::kVersion, build::kPlatform, build::kArch, build::kUpdateManifestUrl,
                      build::kUpdatePublicKey, {}});

    shell::Options options;
    options.title = "Kelvora Chat";
    options.width = 1024;
    options.height = 768;
    options.resizable = true;
    options.background = {38, 38, 62, 255};
    options.assets = &kelvoraClientTree();
    options.origin = {build::kAppHost, build::kAppPort};
    options.connectOrigins = splitSpaces(build::kConnectOrigins);
    options.frameOrigins = splitSpaces(build::kFrameOrigins);
    options.scriptOrigins = splitSpaces(build::kScriptOrigins);
    traceStartup("app created");
    // getenv returns null when APPDATA is unset, and that null is passed to prepareUserDataFolder
    // as is.
    options.userDataDir = prepareUserDataFolder(std::getenv("APPDATA"));
    options.bound.push_back(app.binding());
    // app lives on main's stack until the shell returns, which is why both lambdas can capture it
    // by reference.
    options.onStartup = [&app](shell::Context& context) { app.startup(context); };
    options.onShutdown = [&app] { app.shutdown(); };
    options.developerTools = build::kDebug;

    // The host takes no command line, except the flag WebKit's WebDriver adds
    // when it launches a browser for a test session.
    options.automation = automationRequested(argc, argv);
    // Test hooks are bound only when the automation flag was found on the command line.
    if (options.automation) options.bound.push_back(automationTestHooks(app));

    // Any std::exception escaping shell creation or the run is printed and turned into a failing
    // exit code.
    try {
        auto shell = shell::createPlatformShell();
        shell->run(options);
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << "\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
