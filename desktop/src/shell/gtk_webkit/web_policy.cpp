/*
 * Decides, from WebKit's signals on the one web view, what it may load, open, use and show. attach
 * connects five handlers with this object as their data, so the WebPolicy must outlive the view's
 * signals. Navigations are allowed only to the app origin, the configured frame origins and the
 * two blank documents; everything else, and every new-window request, is ignored, with
 * user-clicked https links handed to the system browser. Permission requests follow the view's
 * current address, the context menu follows the developer-tools flag, and a crashed web process is
 * reloaded.
 */
#include "shell/gtk_webkit/web_policy.h"

#include <iostream>

#include "shell/gtk_webkit/gobject_ptr.h"
#include "shell/gtk_webkit/system_browser.h"
#include "shell/gtk_webkit/web_origin.h"

namespace kelvora::shell::gtk {

WebPolicy::WebPolicy(PageOrigin origin, std::vector<std::string> frameOrigins, bool developerTools)
    : origin_(std::move(origin)), frameOrigins_(std::move(frameOrigins)), developerTools_(developerTools) {}

void WebPolicy::attach(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(&WebPolicy::onDecidePolicy), this);
    g_signal_connect(view, "create", G_CALLBACK(&WebPolicy::onCreate), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(&WebPolicy::onPermission), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(&WebPolicy::onContextMenu), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&WebPolicy::onWebProcessTerminated), this);
}

// Checked first because these addresses have no host and would fail the origin comparisons below.
bool WebPolicy::mayLoad(const std::string& uri) const {
    // Frames the page builds itself (srcdoc, blank) inherit its origin.
    if (uri == "about:blank" || uri == "about:srcdoc") return true;
    if (isAppOrigin(uri, origin_)) return true;
    for (const auto& allowed : frameOrigins_) {
        if (sameOrigin(uri, allowed)) return true;
    }
    return false;
}

void WebPolicy::offerToSystemBrowser(WebKitNavigationAction* action) const {
    // Only a person's click opens the browser, never a script on its own.
    if (!webkit_navigation_action_is_user_gesture(action)) return;
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A null request address becomes "", which fails to parse, so nothing is opened.
    const auto link = externalHttpsLink(uri ? uri : "");
    if (!link) return;
    // The result is not used; a failed start is already logged by openInSystemBrowser.
    openInSystemBrowser(*link);
}

gboolean WebPolicy::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
    const auto* policy = static_cast<const WebPolicy*>(self);
    // FALSE leaves decisions on responses to WebKit's default handling.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;

    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri ? uri : "";

    // New-window requests, such as target=_blank links or window.open, never get a second view,
    // even for the app's own origin.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        policy->offerToSystemBrowser(action);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (policy->mayLoad(target)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    policy->offerToSystemBrowser(action);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Returning null refuses every new web view, so no second window appears even if a request gets
// past the new-window decision.
GtkWidget* WebPolicy::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean WebPolicy::onPermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self) {
    const auto* policy = static_cast<const WebPolicy*>(self);
    // The decision rests on the view's current top-level address, not on the frame that asked.
    const char* uri = webkit_web_view_get_uri(view);
    if (uri && isAppOrigin(uri, policy->origin_)) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

gboolean WebPolicy::onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self) {
    // TRUE stops the menu; FALSE lets WebKit show its default one.
    return static_cast<const WebPolicy*>(self)->developerTools_ ? FALSE : TRUE;
}

void WebPolicy::onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
    // A crashed page comes back instead of leaving an empty window.
    std::cerr << "web process ended (reason " << static_cast<int>(reason) << "); reloading\n";
    // Reason BY_API means the program ended the process itself, so only the other reasons lead to
    // a reload.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(view);
}

} // namespace kelvora::shell::gtk
