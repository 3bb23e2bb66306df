#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kelvora::shell::gtk {

// What the window does for the page's notifications and title: the web view hands each
// notification to the desktop's notification service; while the window is in the
// background it also asks for attention, and a click on the notification raises the
// window before the page's own click handler opens the conversation. The window title
// follows the page's (which carries the unread total).
class WindowAttention {
public:
    explicit WindowAttention(std::string baseTitle);

    // Connects the handlers; `this` must outlive the window and the view.
    void attach(GtkWindow* window, WebKitWebView* view);

private:
    static gboolean onShowNotification(WebKitWebView* view, WebKitNotification* notification, gpointer self);
    static void onNotificationClicked(WebKitNotification* notification, gpointer self);
    static void onTitle(WebKitWebView* view, GParamSpec*, gpointer self);
    static gboolean onFocusIn(GtkWidget* window, GdkEvent*, gpointer self);

    std::string baseTitle_;
    GtkWindow* window_ = nullptr;
};

} // namespace kelvora::shell::gtk
