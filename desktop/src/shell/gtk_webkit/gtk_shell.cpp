// The GTK 3 + WebKitGTK 4.1 back end of the shell.

#include <filesystem>
#include <iostream>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "assets/asset_server.h"
#include "shell/gtk_webkit/bridge_host.h"
#include "shell/gtk_webkit/gobject_ptr.h"
#include "shell/gtk_webkit/loopback_server.h"
#include "shell/gtk_webkit/system_browser.h"
#include "shell/gtk_webkit/ui_thread.h"
#include "shell/gtk_webkit/web_origin.h"
#include "shell/gtk_webkit/web_policy.h"
#include "shell/gtk_webkit/window_attention.h"
#include "shell/shell.h"
#include "startup_trace.h"

namespace kelvora::shell {

namespace gtk {
namespace {

namespace fs = std::filesystem;

// What Context calls from other threads reach once they get to the UI thread.
// The shell empties it when the window goes away, so late calls do nothing.
struct UiState {
    GtkWidget* window = nullptr;
    BridgeHost* bridge = nullptr;
};

class GtkContext final : public Context {
public:
    explicit GtkContext(std::shared_ptr<UiState> state) : state_(std::move(state)) {}

    void emitEvent(const std::string& name, const std::string& payload) override {
        runOnUiThread([weak = std::weak_ptr<UiState>(state_), name, payload] {
            auto state = weak.lock();
            if (state && state->bridge) state->bridge->emit(name, payload);
        });
    }

    bool openInBrowser(const std::string& url) override {
        const auto link = browserLink(url);
        return link && openInSystemBrowser(*link);
    }

    void quit() override {
        runOnUiThread([weak = std::weak_ptr<UiState>(state_)] {
            auto state = weak.lock();
            if (state && state->window) gtk_window_close(GTK_WINDOW(state->window));
        });
    }

private:
    std::shared_ptr<UiState> state_;
};

struct DataFolders {
    fs::path data;
    fs::path cache;
};

DataFolders dataFolders(const Options& options) {
    if (options.userDataDir) return {*options.userDataDir, *options.userDataDir / "cache"};
    return {fs::path(g_get_user_data_dir()) / "kelvora-chat", fs::path(g_get_user_cache_dir()) / "kelvora-chat"};
}

GObjectPtr<WebKitWebContext> createWebContext(const Options& options, const PageOrigin& origin) {
    const DataFolders folders = dataFolders(options);
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", folders.data.c_str(), "base-cache-directory", folders.cache.c_str(), nullptr));
    GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));

    // The platform's sign-in cookies come from another site (see desktop/README.md);
    // the view never shows any origin but the app's, so accepting them is safe.
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(data.get());
    webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
    const fs::path cookieFile = folders.data / "cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(cookies, cookieFile.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

    // Notifications are granted up front, so Notification.permission reads "granted".
    GList* allowed = g_list_append(nullptr, webkit_security_origin_new_for_uri(originText(origin).c_str()));
    webkit_web_context_initialize_notification_permissions(context.get(), allowed, nullptr);
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));

    if (options.automation) webkit_web_context_set_automation_allowed(context.get(), TRUE);
    return context;
}

// Without a DRM render node (virtual machines, remote sessions, Xvfb) GL is Mesa's
// software rasteriser, and painting the page's layers through it costs the web
// process some 25 MB more than WebKit's own CPU painting, for no gain. Compositing
// itself stays on (turning it off stops WebDriver's screenshots).
bool gpuRendering() {
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software && *software && std::string_view(software) != "0") return false;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

GObjectPtr<WebKitSettings> createSettings(const Options& options) {
    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(), options.developerTools);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE); // message sounds
    webkit_settings_set_enable_media_stream(settings.get(), TRUE);                   // calls
    webkit_settings_set_enable_webrtc(settings.get(), TRUE);
    webkit_settings_set_allow_file_access_from_file_urls(settings.get(), FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings.get(), FALSE);
    return settings;
}

GdkRGBA toGdk(Rgba color) { return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0}; }

// The window is painted too, so not one frame shows GTK's default grey or white.
void paintWindowBackground(GtkWidget* window, Rgba color) {
    const GdkRGBA rgba = toGdk(color);
    GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
    GCharPtr colorText(gdk_rgba_to_string(&rgba));
    const std::string rule = std::string("window { background-color: ") + colorText.get() + "; }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// WebDriver's session drives the app's one view instead of opening another.
void enableAutomation(WebKitWebContext* context, WebKitWebView* view) {
    g_signal_connect(context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
                         WebKitApplicationInfo* info = webkit_application_info_new();
                         webkit_application_info_set_name(info, "kelvora-chat");
                         webkit_automation_session_set_application_info(session, info);
                         webkit_application_info_unref(info);
                         g_signal_connect(session, "create-web-view",
                                          G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) {
                                              return static_cast<WebKitWebView*>(view);
                                          }),
                                          view);
                     }),
                     view);
}

// With start-up tracing on, the window's mapping and the page's load steps are traced too.
void traceViewSteps(GtkWidget* window, WebKitWebView* view) {
    g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                         traceStartup("window mapped");
                         return FALSE;
                     }),
                     nullptr);
    auto loadChanged = +[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
        static const char* const names[] = {"load started", "load redirected", "load committed", "load finished"};
        traceStartup(names[event]);
    };
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), nullptr);
}

class GtkShell final : public Shell {
public:
    GtkShell() : state_(std::make_shared<UiState>()), context_(state_) {}

    void run(const Options& options) override {
        if (!options.assets) throw ShellError("no asset tree to serve");
        // The program name is the window class the desktop entry and icon theme match.
        g_set_prgname("kelvora-chat");
        g_set_application_name(options.title.c_str());
        // Read by the web processes when they start; a value already set wins.
        if (!gpuRendering()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
        if (!gtk_init_check(nullptr, nullptr)) throw ShellError("cannot open a display (is DISPLAY set?)");
        traceStartup("gtk initialised");

        BindingTable bindings(options.bound);
        const assets::AssetServer assets(*options.assets, bridgeHostScripts(bindings),
                                         assets::buildContentSecurityPolicy(options.connectOrigins,
                                                                            options.frameOrigins,
                                                                            options.scriptOrigins));
        LoopbackServer server(assets, options.origin);
        const PageOrigin origin = server.origin();
        traceStartup("page server listening");

        GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
        BridgeHost bridge(content.get(), options.bound, origin);
        WebPolicy policy(origin, options.frameOrigins, options.developerTools);
        GObjectPtr<WebKitSettings> settings = createSettings(options);
        WindowAttention attention(options.title); // before the window: its handlers outlive it
        GObjectPtr<WebKitWebContext> webContext;  // likewise; created once the window is up

        ToplevelPtr window(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_title(GTK_WINDOW(window.get()), options.title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(window.get()), options.width, options.height);
        gtk_window_set_resizable(GTK_WINDOW(window.get()), options.resizable);
        gtk_window_set_icon_name(GTK_WINDOW(window.get()), "kelvora-chat");
        g_signal_connect(window.get(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
        paintWindowBackground(window.get(), options.background);
        // The window goes up first, in its background colour: the web engine's own
        // start-up (GL, its processes) would otherwise keep it off screen.
        gtk_widget_show(window.get());
        gdk_display_flush(gtk_widget_get_display(window.get()));
        traceStartup("window shown");

        webContext = createWebContext(options, origin);
        traceStartup("web context created");
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webContext.get(),
                                                  "user-content-manager", content.get(), "settings", settings.get(),
                                                  "is-controlled-by-automation", options.automation ? TRUE : FALSE,
                                                  nullptr));
        const GdkRGBA background = toGdk(options.background);
        webkit_web_view_set_background_color(view, &background);
        gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view)); // the window owns the view
        traceStartup("view created");
        policy.attach(view);
        bridge.attach(view);
        attention.attach(GTK_WINDOW(window.get()), view);
        if (options.automation) enableAutomation(webContext.get(), view);

        state_->window = window.get();
        state_->bridge = &bridge;
        // Once the window is gone nothing may touch the view or the bridge.
        g_signal_connect(window.get(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer state) {
                             auto* ui = static_cast<UiState*>(state);
                             ui->window = nullptr;
                             ui->bridge = nullptr;
                         }),
                         state_.get());
        // A terminal's Ctrl+C or a session's SIGTERM closes the window like the user
        // would, so the web view gets to write its storage out.
        std::vector<guint> signalSources;
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            signalSources.push_back(g_unix_signal_add(signal, +[](gpointer self) -> gboolean {
                static_cast<GtkContext*>(self)->quit();
                return G_SOURCE_CONTINUE;
            }, &context_));
        }

        if (options.onStartup) options.onStartup(context_);
        traceStartup("app started");
        if (startupTraced()) traceViewSteps(window.get(), view);
        webkit_web_view_load_uri(view, (originText(origin) + "/").c_str());
        gtk_widget_show(GTK_WIDGET(view));
        // The window chose its focus when it was shown, before the view was in it.
        gtk_widget_grab_focus(GTK_WIDGET(view));
        traceStartup("load requested");

        gtk_main();
        for (guint source : signalSources) g_source_remove(source);
        // Bound calls still waiting (a sign-in in the browser) end before the bridge joins them.
        if (options.onShutdown) options.onShutdown();

        bridge.attach(nullptr);
        if (state_->window) {
            state_->window = nullptr;
            state_->bridge = nullptr;
        } else {
            (void)window.release(); // already destroyed by GTK
        }
    }

private:
    std::shared_ptr<UiState> state_;
    GtkContext context_;
};

} // namespace
} // namespace gtk

std::unique_ptr<Shell> createPlatformShell() { return std::make_unique<gtk::GtkShell>(); }

} // namespace kelvora::shell
