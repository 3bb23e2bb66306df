#pragma once

// Owning handles for GLib, GObject and GTK objects.

#include <memory>

#include <glib-object.h>
#include <gtk/gtk.h>

namespace kelvora::shell::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

struct GErrorFree {
    void operator()(GError* error) const {
        if (error) g_error_free(error);
    }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Toplevel windows are owned by GTK until destroyed.
struct WidgetDestroy {
    void operator()(GtkWidget* widget) const {
        if (widget) gtk_widget_destroy(widget);
    }
};
using ToplevelPtr = std::unique_ptr<GtkWidget, WidgetDestroy>;

// Takes ownership of a freshly created GObject, sinking a floating reference.
template <typename T>
GObjectPtr<T> adopt(T* object) {
    if (object && g_object_is_floating(object)) g_object_ref_sink(object);
    return GObjectPtr<T>(object);
}

} // namespace kelvora::shell::gtk
