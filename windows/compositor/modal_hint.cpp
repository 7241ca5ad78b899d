#include "modal_hint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <cstring>

namespace {

// gtk_shell1 and gtk_surface1 as far as they are used here (version 4), each message with
// its wire signature; events are listed too, so that those the compositor sends can be read.
extern const wl_interface GtkSurface;

const wl_interface* const NoTypes[6] = {};
const wl_interface* const GetGtkSurfaceTypes[2] = {&GtkSurface, &wl_surface_interface};
const wl_interface* const SystemBellTypes[1] = {&GtkSurface};

const wl_message ShellRequests[] = {
    {"get_gtk_surface", "no", const_cast<const wl_interface**>(GetGtkSurfaceTypes)},
    {"set_startup_id", "3?s", const_cast<const wl_interface**>(NoTypes)},
    {"system_bell", "3?o", const_cast<const wl_interface**>(SystemBellTypes)},
    {"notify_launch", "4s", const_cast<const wl_interface**>(NoTypes)},
};
const wl_message ShellEvents[] = {{"capabilities", "u", const_cast<const wl_interface**>(NoTypes)}};
const wl_message SurfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", const_cast<const wl_interface**>(NoTypes)},
    {"set_modal", "", const_cast<const wl_interface**>(NoTypes)},
    {"unset_modal", "", const_cast<const wl_interface**>(NoTypes)},
    {"present", "3u", const_cast<const wl_interface**>(NoTypes)},
    {"request_focus", "3?s", const_cast<const wl_interface**>(NoTypes)},
    {"release", "4", const_cast<const wl_interface**>(NoTypes)},
};
const wl_message SurfaceEvents[] = {
    {"configure", "a", const_cast<const wl_interface**>(NoTypes)},
    {"configure_edges", "2a", const_cast<const wl_interface**>(NoTypes)},
};

constexpr int Version = 4;  // the first with release: a gtk_surface1 can go as soon as it has spoken
constexpr uint32_t SetModal = 1, Release = 5;

const wl_interface GtkShell = {"gtk_shell1", Version, 4, ShellRequests, 1, ShellEvents};
const wl_interface GtkSurface = {"gtk_surface1", Version, 6, SurfaceRequests, 2, SurfaceEvents};

// The compositor's gtk_shell1, bound once on a queue of its own, so that looking for it
// dispatches none of the toolkit's events; null where there is none.
struct Shell {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_proxy* shell = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* s = static_cast<Shell*>(data);
    if (s->shell || std::strcmp(interface, GtkShell.name) != 0 || version < uint32_t(Version)) return;
    s->shell = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &GtkShell, Version));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {Global, GlobalRemove};

Shell* FindShell() {
    static Shell* found = [] {
        auto* s = new Shell;
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        if (!native) return s;
        s->display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
        if (!s->display) return s;
        s->queue = wl_display_create_queue(s->display);
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(s->display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), s->queue);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry, &RegistryListener, s);
        wl_display_roundtrip_queue(s->display, s->queue);
        wl_registry_destroy(registry);
        return s;
    }();
    return found;
}

constexpr char Marked[] = "prygunetsModalMarked";

void Mark(QWindow& window) {
    if (window.modality() == Qt::NonModal || !window.transientParent()) return;
    Shell* s = FindShell();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* surface = native ? static_cast<wl_proxy*>(native->nativeResourceForWindow("surface", &window)) : nullptr;
    if (!s->shell || !surface) return;
    window.setProperty(Marked, true);
    wl_proxy* gtkSurface = wl_proxy_marshal_flags(s->shell, 0, &GtkSurface, Version, 0, nullptr, surface);
    wl_proxy_marshal_flags(gtkSurface, SetModal, nullptr, Version, 0);
    wl_proxy_marshal_flags(gtkSurface, Release, nullptr, Version, WL_MARSHAL_FLAG_DESTROY);
    wl_display_dispatch_queue_pending(s->display, s->queue);  // gtk_shell1's own events, read and dropped
}

class Watcher : public QObject {
public:
    explicit Watcher(QWindow& window) : QObject(&window) { window.installEventFilter(this); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        // A window shown again is a new toplevel to the compositor, to be told again.
        if (event->type() == QEvent::Hide) window->setProperty(Marked, false);
        // Sent once the compositor has the toplevel and before its first picture, which it places.
        if (event->type() == QEvent::Expose && !window->property(Marked).toBool()) Mark(*window);
        return false;
    }
};

}  // namespace

void modal_hint::Watch(QWindow& window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    if (window.property("prygunetsModalWatched").toBool()) return;
    window.setProperty("prygunetsModalWatched", true);
    new Watcher(window);
}
