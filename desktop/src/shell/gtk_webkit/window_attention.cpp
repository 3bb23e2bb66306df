/*
 * Connects a window and its web view so that page notifications and title changes reach the
 * window. Each shown notification sets the urgency hint while the window is inactive, and its
 * click clears the hint and presents the window. Focusing the window also clears the hint, and the
 * window title follows the page's title. The notification and title handlers read window_, which
 * attach sets, and they do nothing to the window while it is null.
 */
#include "shell/gtk_webkit/window_attention.h"

#include <iostream>

namespace kelvora::shell::gtk {

WindowAttention::WindowAttention(std::string baseTitle) : baseTitle_(std::move(baseTitle)) {}

void WindowAttention::attach(GtkWindow* window, WebKitWebView* view) {
    window_ = window;
    g_signal_connect(view, "show-notification", G_CALLBACK(&WindowAttention::onShowNotification), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(&WindowAttention::onTitle), this);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(&WindowAttention::onFocusIn), this);
}

gboolean WindowAttention::onShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer self) {
    auto* attention = static_cast<WindowAttention*>(self);
    // The click handler receives the same `self`, so this object must also outlive every
    // notification it has been shown.
    g_signal_connect(notification, "clicked", G_CALLBACK(&WindowAttention::onNotificationClicked), self);
    if (attention->window_ && !gtk_window_is_active(attention->window_))
        gtk_window_set_urgency_hint(attention->window_, TRUE);
    // One line per notification, without its text (a message preview is the member's own business).
    std::cout << "notification shown (id " << webkit_notification_get_id(notification) << ")" << std::endl;
    return FALSE; // the web view's own handler puts it on the desktop
}

void WindowAttention::onNotificationClicked(WebKitNotification*, gpointer self) {
    auto* attention = static_cast<WindowAttention*>(self);
    if (!attention->window_) return;
    gtk_window_set_urgency_hint(attention->window_, FALSE);
    gtk_window_present(attention->window_);
}

void WindowAttention::onTitle(WebKitWebView* view, GParamSpec*, gpointer self) {
    auto* attention = static_cast<WindowAttention*>(self);
    const char* title = webkit_web_view_get_title(view);
    if (!attention->window_) return;
    // A null or empty page title falls back to baseTitle_, so a page whose title is "" shows the
    // base title.
    gtk_window_set_title(attention->window_, title && *title ? title : attention->baseTitle_.c_str());
}

gboolean WindowAttention::onFocusIn(GtkWidget* window, GdkEvent*, gpointer) {
    gtk_window_set_urgency_hint(GTK_WINDOW(window), FALSE);
    return FALSE;
}

} // namespace kelvora::shell::gtk
