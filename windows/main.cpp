// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>
#include <QIcon>

#include "startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    const auto windows = StartUp();
    return app.exec();
}
