// The least a Qt program of this kind costs: a main window of the game's shape at 5 × 5,
// showing what the game shows at its start (its menu bar's three titles, a client area
// 400 pixels wide with a painted 158 × 158 board, two status panels of 200 pixels with
// their texts), in Qt's own widgets and font, quitting after the board's first paint.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

namespace {
struct Painted : QWidget {
    explicit Painted(QWidget* parent) : QWidget(parent) { setFixedSize(158, 158); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::blue);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) p.drawRect(2 + 31 * i, 2 + 31 * j, 29, 29);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("Игра"))->addAction(QStringLiteral("Новая"));
    w.menuBar()->addMenu(QStringLiteral("Опции"))->addAction(QStringLiteral("Размер"));
    w.menuBar()->addAction(QStringLiteral("О программе\tCtrl+A"));
    for (const char* text : {"Возможно вариантов 2", "Сделано движений 0"}) {
        auto* panel = new QLabel(QString::fromUtf8(text));
        panel->setFixedWidth(200);
        w.statusBar()->addPermanentWidget(panel);
    }
    auto* client = new QWidget;
    client->setFixedSize(400, 158);
    new Painted(client);
    w.setCentralWidget(client);
    w.show();
    return app.exec();
}
