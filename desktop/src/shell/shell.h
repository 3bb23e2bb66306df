#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/asset_tree.h"
#include "shell/context.h"

namespace kelvora::shell {

// A method the page may call. It runs on a worker thread (never the UI thread)
// and its result resolves the page's promise; an exception rejects it.
struct BoundMethod {
    std::string name;
    std::function<nlohmann::json(const nlohmann::json& args)> call;
};

// Published to the page at window.go.<path>.<method>, e.g. path "main.App".
struct BoundObject {
    std::string path;
    std::vector<BoundMethod> methods;
};

struct Rgba {
    std::uint8_t red = 255, green = 255, blue = 255, alpha = 255;
};

// Where the page is served from: http://<host>:<port>.
struct PageOrigin {
    std::string host;
    std::uint16_t port = 0;
};

struct Options {
    std::string title;
    int width = 1024;
    int height = 768;
    bool resizable = true;
    Rgba background;

    const assets::AssetTree* assets = nullptr;
    PageOrigin origin;
    std::vector<std::string> connectOrigins; // services the page may talk to
    std::vector<std::string> frameOrigins;   // outside origins allowed in frames
    std::vector<std::string> scriptOrigins;  // outside origins allowed to serve scripts

    // The web view's data folder (cookies, local storage, caches); the shell's own
    // per-user default when unset.
    std::optional<std::filesystem::path> userDataDir;

    std::vector<BoundObject> bound;
    std::function<void(Context&)> onStartup; // once, before the page loads
    std::function<void()> onShutdown;        // once, when the window has closed

    bool developerTools = false;
    bool automation = false; // only when a WebDriver started us
};

class ShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One window with a web view. `run` opens it, serves the tree, and returns when
// the window closes or Context::quit is called; it throws ShellError when the
// window cannot be opened.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void run(const Options& options) = 0;
};

// The back end of this platform.
std::unique_ptr<Shell> createPlatformShell();

} // namespace kelvora::shell
