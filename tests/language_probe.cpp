// Prints the language the game takes from this process's environment, as the game
// installs it, and the menu's first caption in it. Usage: language_probe FOLDER
#include <QCoreApplication>
#include <cstdio>

#include "translations.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString language = translations::Install(QString::fromLocal8Bit(argv[1]));
    std::printf("%s %s\n", qPrintable(language), QCoreApplication::translate("TForm1", "Игра").toUtf8().constData());
    return 0;
}
