// A stand-in for the desktop's notification service (org.freedesktop.Notifications)
// for end-to-end tests: it records every notification as one JSON line on standard
// output and, on "click <id>" read from standard input, reports the default action as
// a person's click on the popup would; a program closing one is recorded as "closed".
// "focus" puts a small window of its own in front (on the display in DISPLAY), so the
// window under test is in the background as when a person works in another program.
// Runs until standard input closes.

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

#include <gio/gio.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

constexpr const char* kIntrospection = R"XML(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)XML";

struct Service {
    GDBusConnection* bus = nullptr;
    GtkWidget* front = nullptr;
    guint32 next = 1;
    GMainLoop* loop = nullptr;
};

void print(const nlohmann::json& line) {
    std::cout << line.dump() << std::endl;
}

void takeFocus(GtkWidget* window) {
    gtk_window_present(GTK_WINDOW(window));
    gdk_window_focus(gtk_widget_get_window(window), GDK_CURRENT_TIME);
    print({{"event", "focused"}});
}

void emitSignal(Service& s, const char* name, GVariant* args) {
    g_dbus_connection_emit_signal(s.bus, nullptr, kPath, kInterface, name, args, nullptr);
}

void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
              GDBusMethodInvocation* call, gpointer data) {
    auto& s = *static_cast<Service*>(data);
    const std::string name = method;
    if (name == "Notify") {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
        nlohmann::json actionList = nlohmann::json::array();
        for (const gchar* a = nullptr; g_variant_iter_next(actions, "&s", &a);) actionList.push_back(a);
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        const guint32 id = replaces ? replaces : s.next++;
        const nlohmann::json shown = {{"event", "notify"}, {"id", id},     {"app", app},
                                      {"icon", icon},      {"summary", summary}, {"body", body},
                                      {"actions", actionList}};
        // Answered before it is reported: once a test sees the line, the program knows its id (a
        // browser asked which of its notifications are shown before then would forget this one).
        g_dbus_method_invocation_return_value(call, g_variant_new("(u)", id));
        print(shown);
    } else if (name == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(params, "(u)", &id);
        print({{"event", "closed"}, {"id", id}});
        emitSignal(s, "NotificationClosed", g_variant_new("(uu)", id, 3u));
        g_dbus_method_invocation_return_value(call, nullptr);
    } else if (name == "GetCapabilities") {
        const gchar* caps[] = {"actions", "body", "body-markup", "icon-static", "persistence", nullptr};
        g_dbus_method_invocation_return_value(call, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(call, g_variant_new("(ssss)", "kelvora-test-notifications", "kelvora",
                                                                  "1.0", "1.2"));
    } else {
        g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

gboolean onInput(gint fd, GIOCondition, gpointer data) {
    auto& s = *static_cast<Service*>(data);
    static std::string pending;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        g_main_loop_quit(s.loop);
        return G_SOURCE_REMOVE;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        const std::string line = pending.substr(0, end);
        unsigned id = 0;
        if (line == "focus") {
            if (!s.front && gtk_init_check(nullptr, nullptr)) {
                s.front = gtk_window_new(GTK_WINDOW_TOPLEVEL);
                gtk_window_set_title(GTK_WINDOW(s.front), "another program");
                gtk_window_set_default_size(GTK_WINDOW(s.front), 200, 120);
                // Focus can be given only once the window is on the screen.
                g_signal_connect(s.front, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) {
                                     takeFocus(w);
                                     return FALSE;
                                 }),
                                 nullptr);
                gtk_widget_show_all(s.front);
            } else if (s.front) {
                takeFocus(s.front);
            } else {
                print({{"event", "no-display"}});
            }
        } else if (std::sscanf(line.c_str(), "click %u", &id) == 1) {
            // The popup stays until the program closes it, so a "closed" line shows that it reacted.
            emitSignal(s, "ActionInvoked", g_variant_new("(us)", id, "default"));
            print({{"event", "clicked"}, {"id", id}});
        }
    }
    return G_SOURCE_CONTINUE;
}

} // namespace

int main() {
    Service service;
    GError* error = nullptr;
    service.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!service.bus) {
        std::cerr << "no session bus: " << (error ? error->message : "?") << "\n";
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {onMethod, nullptr, nullptr, {}};
    g_dbus_connection_register_object(service.bus, kPath, node->interfaces[0], &vtable, &service, nullptr, nullptr);
    service.loop = g_main_loop_new(nullptr, FALSE);
    g_bus_own_name_on_connection(
        service.bus, kInterface, G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, gpointer) { print({{"event", "ready"}}); },
        +[](GDBusConnection*, const gchar*, gpointer loop) {
            std::cerr << "the notification service name is taken\n";
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
        },
        service.loop, nullptr);
    g_unix_fd_add(0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onInput, &service);
    g_main_loop_run(service.loop);
    g_dbus_node_info_unref(node);
    g_main_loop_unref(service.loop);
    g_object_unref(service.bus);
    return 0;
}
