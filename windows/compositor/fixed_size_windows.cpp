/*
 * One event filter on the application object sees its windows come and go. The first Show of a
 * window's handle attaches a FixedSizeGuard, and each Hide goes to modal::Forget. It returns false
 * throughout, so no event is held back from its receiver.
 */
#include "fixed_size_windows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "fixed_size_guard.h"
#include "modal_windows.h"
#include "new_scale.h"
#ifdef PRYGUNETS_MODAL_HINT
#include "modal_hint.h"
#endif

namespace {
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
}  // namespace

void FixedSizeWindows::Install() {
    static FixedSizeWindows* watcher = nullptr;
    if (watcher) return;
    watcher = new FixedSizeWindows;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    if (!OnWayland()) return;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watcher, modal::KeepActive);
    new_scale::Watch();
}

bool FixedSizeWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        modal::Forget(*static_cast<QWidget*>(watched));
        // Queued, so that it runs from the event loop, after this Hide has been delivered.
        if (OnWayland()) QTimer::singleShot(0, qApp, new_scale::MakeWindowsAgain);
    }
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || !widget->windowHandle()) return false;
    // The mark sits on the handle, not the widget: showing the same handle again adds no second
    // guard, while a newly created handle gets its own.
    if (widget->windowHandle()->property("prygunetsPinned").toBool()) return false;
    widget->windowHandle()->setProperty("prygunetsPinned", true);
    new FixedSizeGuard(widget);
#ifdef PRYGUNETS_MODAL_HINT  // Qt 6.8 and later say it themselves
    modal_hint::Watch(*widget->windowHandle());
#endif
    return false;
}
