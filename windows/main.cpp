// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "drop_privileges.h"
#include "quit_on_signals.h"
#include "records_file.h"
#include "scaling.h"
#include "startup.h"
#include "translations.h"

int main(int argc, char** argv) {
    if (!DropSetIdPrivileges()) {
        std::fputs("prygunets: cannot drop the set-user-ID or set-group-ID privilege\n", stderr);
        return 1;
    }
    bool inDataFolder = false;
    if (const auto exitCode = ReadCommandLine(argc, argv, inDataFolder)) return *exitCode;

    PrepareScaling(argc, argv);
    QApplication app(argc, argv);
    // Docks and task bars match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.prygunets"));
    translations::Install();

    int status = 0;
    {
        const auto windows = StartUp(
            inDataFolder ? records::UserDataRecordsPath() : std::string(records::DefaultRecordsPath), inDataFolder);
        QuitOnSignals(*windows->form1, *windows->form2);
        status = app.exec();
    }
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt's Wayland plugin (6.4 and 6.8 alike) may wait forever at exit for its event
        // thread, stuck on a read another thread prepared. The records are saved and the
        // windows gone by now: the process ends without that teardown (and so, in a
        // sanitized build, without the leak check at exit).
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
