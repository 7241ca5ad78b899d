// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>

#include "quit_on_signals.h"
#include "startup.h"

int main(int argc, char** argv) {
    PrepareScaling();
    QApplication app(argc, argv);
    const auto windows = StartUp();
    QuitOnSignals(*windows->form1, *windows->form2);
    return app.exec();
}
