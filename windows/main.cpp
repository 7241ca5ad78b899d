// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>

#include "command_line.h"
#include "quit_on_signals.h"
#include "records_file.h"
#include "startup.h"

int main(int argc, char** argv) {
    bool inDataFolder = false;
    if (const auto exitCode = ReadCommandLine(argc, argv, inDataFolder)) return *exitCode;

    PrepareScaling();
    QApplication app(argc, argv);
    // Docks and task bars match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.prygunets"));

    const auto windows =
        StartUp(inDataFolder ? records::UserDataRecordsPath() : std::string(records::DefaultRecordsPath), inDataFolder);
    QuitOnSignals(*windows->form1, *windows->form2);
    return app.exec();
}
