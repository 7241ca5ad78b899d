// The game's start-up to the board's first paint, then quit. It leaves through exit(),
// which closes no window, so the records are not saved as a closing game would.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "board_grid.h"
#include "main_window.h"
#include "startup.h"

namespace {
struct QuitOnPaint : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QuitOnPaint quit;
    const auto windows = StartUp();
    windows->form1->DrawGrid1->installEventFilter(&quit);
    return app.exec();
}
