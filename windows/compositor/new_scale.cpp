/*
 * Each change of a screen's geometry starts a half-second timer, after which top-level windows
 * still at another pixel ratio than their screen's are rebuilt.
 */
#include "new_scale.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace new_scale {

namespace {

bool AtOldScale(const QWidget* w) {
    const QWindow* h = w->windowHandle();
    // A widget never shown has no platform window, so nothing of it is outdated.
    return h && h->handle() && h->screen() && h->devicePixelRatio() != h->screen()->devicePixelRatio();
}

// Once the toolkit has had its chance.
void Later() { QTimer::singleShot(500, qApp, MakeWindowsAgain); }

void WatchScreen(QScreen* screen) {
    // A new scale changes the screen's size in logical pixels.
    QObject::connect(screen, &QScreen::geometryChanged, qApp, Later);
}

}  // namespace

void Watch() {
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, WatchScreen);
}

void MakeWindowsAgain() {
    if (QApplication::activeModalWidget()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!AtOldScale(w)) continue;
        // Read before hide(), which makes it false.
        const bool shown = w->isVisible();
        if (shown) w->hide();
        // Drops only the platform window; the next show() creates another.
        w->windowHandle()->destroy();
        if (shown) w->show();
    }
}

}  // namespace new_scale
