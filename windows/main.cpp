// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>

#include "startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto windows = StartUp();
    return app.exec();
}
