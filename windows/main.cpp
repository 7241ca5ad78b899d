// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>
#include <cstdio>

#include "command_line.h"
#include "quit_on_signals.h"
#include "records_file.h"
#include "set_id.h"
#include "startup.h"

int main(int argc, char** argv) {
    if (!DropSetIdPrivileges()) {
        std::fputs("prygunets: cannot drop the set-user-ID or set-group-ID privilege\n", stderr);
        return 1;
    }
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
