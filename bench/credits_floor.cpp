// The floor for the credits' cost: a bare widget of the credits panel's size that fills
// its text area every 30 ms, as the panel's step does, and nothing else.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {
struct Panel : QWidget {
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(240, 240, 240)); }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Panel panel;
    panel.setAttribute(Qt::WA_OpaquePaintEvent);
    panel.resize(161, 125);
    panel.show();
    QTimer timer;
    timer.setInterval(30);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &panel, [&panel] { panel.update(1, 1, 159, 123); });
    timer.start();
    return app.exec();
}
