#include "fixed_size_windows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "fixed_size_guard.h"
#include "modal_windows.h"

void FixedSizeWindows::Install() {
    static FixedSizeWindows* watcher = nullptr;
    if (watcher) return;
    watcher = new FixedSizeWindows;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watcher, modal::KeepActive);
}

bool FixedSizeWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        modal::Forget(*static_cast<QWidget*>(watched));
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || !widget->windowHandle()) return false;
    if (widget->windowHandle()->property("prygunetsPinned").toBool()) return false;
    widget->windowHandle()->setProperty("prygunetsPinned", true);
    new FixedSizeGuard(widget);
    return false;
}
