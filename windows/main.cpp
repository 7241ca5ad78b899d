// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

#include "quit_on_signals.h"
#include "records_file.h"
#include "startup.h"

int main(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A knight's-move puzzle. The records are kept in records.gph in the current folder."));
    parser.addHelpOption();
    const QCommandLineOption userData(
        QStringLiteral("user-data"),
        QStringLiteral("Keep the records in the user's data folder instead: $XDG_DATA_HOME/prygunets/records.gph "
                       "(~/.local/share/prygunets when XDG_DATA_HOME is unset), the folder made on the first save. "
                       "The desktop entry starts the game so."));
    parser.addOption(userData);
    // Help needs no display: answered before the application connects to one.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?") {
            std::fputs(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("prygunets")).toUtf8().constData(), stdout);
            return 0;
        }
    }

    PrepareScaling();
    QApplication app(argc, argv);
    // Docks and task bars match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.prygunets"));
    parser.process(app);

    const bool inDataFolder = parser.isSet(userData);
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
