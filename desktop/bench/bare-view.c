/* The floor of the host's figures: one GTK window holding one WebKitGTK view that shows a
 * one-line static page, nothing else (no asset server, no bridge, no policies). With
 * --automation it lets WebKitWebDriver drive its view, so it is launched and timed exactly
 * as the host is. Built by measure.mjs with the WebKitGTK the host uses. */
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static WebKitWebView *create_view(WebKitAutomationSession *session, gpointer view) {
    (void)session;
    return WEBKIT_WEB_VIEW(view);
}

static void automation_started(WebKitWebContext *context, WebKitAutomationSession *session, gpointer view) {
    (void)context;
    WebKitApplicationInfo *info = webkit_application_info_new();
    webkit_application_info_set_name(info, "bare-view");
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(create_view), view);
}

int main(int argc, char **argv) {
    gboolean automation = argc > 1 && strcmp(argv[1], "--automation") == 0;
    gtk_init(&argc, &argv);
    WebKitWebContext *context = webkit_web_context_new();
    if (automation) webkit_web_context_set_automation_allowed(context, TRUE);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare-view");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "is-controlled-by-automation", automation, NULL));
    gtk_container_add(GTK_CONTAINER(window), view);
    if (automation) g_signal_connect(context, "automation-started", G_CALLBACK(automation_started), view);

    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                              "<!doctype html><html><body><p>Kelvora Chat</p></body></html>",
                              "http://bare.localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    g_object_unref(context);
    return 0;
}
