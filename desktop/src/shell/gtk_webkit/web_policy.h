#pragma once

#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "shell/shell.h"

namespace kelvora::shell::gtk {

// What the view may show and do: only the app's own origin (and the allowed
// frame origins) load; a clicked https link opens in the system browser; new
// windows never open; device permissions are granted to the app's page only;
// the default context menu appears only with developer tools.
class WebPolicy {
public:
    WebPolicy(PageOrigin origin, std::vector<std::string> frameOrigins, bool developerTools);

    // Connects the signal handlers; `this` must outlive the view.
    void attach(WebKitWebView* view);

    // Whether the view may load `uri` (in the top page or a frame).
    bool mayLoad(const std::string& uri) const;

private:
    static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
    static gboolean onPermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self);
    static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);

    void offerToSystemBrowser(WebKitNavigationAction* action) const;

    PageOrigin origin_;
    std::vector<std::string> frameOrigins_;
    bool developerTools_;
};

} // namespace kelvora::shell::gtk
