<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="ru">
<context>
    <name>Accessibility</name>
    <message>
        <source>Столбец %1, строка %2: %3</source>
        <translation>Spalte %1, Zeile %2: %3</translation>
    </message>
    <message>
        <source>Столбец %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>Строка %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 x %2</translation>
    </message>
    <message>
        <source>Доска %1 x %2</source>
        <translation>Brett %1 x %2</translation>
    </message>
    <message>
        <source>, можно прыгнуть</source>
        <translation>, Sprung möglich</translation>
    </message>
    <message>
        <source>Сюда прыгнуть нельзя</source>
        <translation>Kein Sprung dorthin</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A knight&apos;s-move puzzle. The records are kept in records.gph in the current folder.</source>
        <translation>Ein Rätsel mit Springerzügen. Die Bestenliste steht in records.gph im aktuellen Ordner.</translation>
    </message>
    <message>
        <source>Keep the records in the user&apos;s data folder instead: $XDG_DATA_HOME/prygunets/records.gph (~/.local/share/prygunets when XDG_DATA_HOME is unset), the folder made on the first save. The desktop entry starts the game so.</source>
        <translation>Die Bestenliste stattdessen im Datenordner des Benutzers führen: $XDG_DATA_HOME/prygunets/records.gph (~/.local/share/prygunets, wenn XDG_DATA_HOME nicht gesetzt ist); der Ordner wird beim ersten Speichern angelegt. So startet der Menüeintrag das Spiel.</translation>
    </message>
    <message>
        <source>QPA plugin. See QGuiApplication documentation for available options for each plugin.</source>
        <translation>QPA-Plugin. Die Optionen jedes Plugins nennt die Dokumentation von QGuiApplication.</translation>
    </message>
    <message>
        <source>Path to the platform plugins.</source>
        <translation>Pfad zu den Plattform-Plugins.</translation>
    </message>
    <message>
        <source>Platform theme.</source>
        <translation>Plattform-Thema.</translation>
    </message>
    <message>
        <source>Additional plugins to load, can be specified multiple times.</source>
        <translation>Weitere zu ladende Plugins, mehrfach angebbar.</translation>
    </message>
    <message>
        <source>Window geometry for the main window, using the X11-syntax, like 100x100+50+50.</source>
        <translation>Geometrie des Hauptfensters in X11-Schreibweise, etwa 100x100+50+50.</translation>
    </message>
    <message>
        <source>Default window icon.</source>
        <translation>Vorgabe-Fenstersymbol.</translation>
    </message>
    <message>
        <source>Title of the first window.</source>
        <translation>Titel des ersten Fensters.</translation>
    </message>
    <message>
        <source>Sets the application&apos;s layout direction to Qt::RightToLeft (debugging helper).</source>
        <translation>Setzt die Layout-Richtung der Anwendung auf Qt::RightToLeft (Hilfe zur Fehlersuche).</translation>
    </message>
    <message>
        <source>Restores the application from an earlier session.</source>
        <translation>Stellt die Anwendung aus einer früheren Sitzung wieder her.</translation>
    </message>
    <message>
        <source>Display name, overrides $DISPLAY.</source>
        <translation>Name des Displays, statt $DISPLAY.</translation>
    </message>
    <message>
        <source>Instance name according to ICCCM 4.1.2.5.</source>
        <translation>Instanzname nach ICCCM 4.1.2.5.</translation>
    </message>
    <message>
        <source>Disable mouse grabbing (useful in debuggers).</source>
        <translation>Kein Fangen der Maus (nützlich in Debuggern).</translation>
    </message>
    <message>
        <source>Force mouse grabbing (even when running in a debugger).</source>
        <translation>Maus immer fangen (auch im Debugger).</translation>
    </message>
    <message>
        <source>Run in X11 synchronous mode (debugging helper).</source>
        <translation>Im synchronen Modus von X11 laufen (Hilfe zur Fehlersuche).</translation>
    </message>
    <message>
        <source>ID of the X11 Visual to use.</source>
        <translation>ID des zu verwendenden X11-Visuals.</translation>
    </message>
    <message>
        <source>Alias for --qwindowgeometry.</source>
        <translation>Anderer Name für --qwindowgeometry.</translation>
    </message>
    <message>
        <source>Alias for --qwindowicon.</source>
        <translation>Anderer Name für --qwindowicon.</translation>
    </message>
    <message>
        <source>Alias for --qwindowtitle.</source>
        <translation>Anderer Name für --qwindowtitle.</translation>
    </message>
    <message>
        <source>Sets the application GUI style. Possible values depend on the system configuration.</source>
        <translation>Setzt den Stil der Oberfläche. Die möglichen Werte hängen vom System ab.</translation>
    </message>
    <message>
        <source>Sets the application style sheet. The value must be a path to a file.</source>
        <translation>Setzt das Stylesheet der Anwendung. Der Wert ist der Pfad einer Datei.</translation>
    </message>
    <message>
        <source>Prints the number of widgets left undestroyed at exit (debugging helper).</source>
        <translation>Gibt beim Beenden die Zahl nicht zerstörter Widgets aus (Hilfe zur Fehlersuche).</translation>
    </message>
    <message>
        <source>Loads the testability plugin.</source>
        <translation>Lädt das Testability-Plugin.</translation>
    </message>
    <message>
        <source>Activates the QML/JS debugger with a specified port.</source>
        <translation>Startet den QML/JS-Debugger an einem angegebenen Port.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt die Hilfe zu den Befehlszeilenoptionen an.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Zeigt die Hilfe samt den Optionen von Qt an.</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>Zeigt die Version an.</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[Optionen]</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Unbekannte Optionen: %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Fehlender Wert nach &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Unerwarteter Wert nach &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Displays help, including generic Qt options.</source>
        <translation>Zeigt die Hilfe samt den allgemeinen Optionen von Qt an.</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>Простая игрушка</source>
        <translation>Ein einfaches Spiel</translation>
    </message>
    <message>
        <source>Вторая из подборки</source>
        <translation>Das zweite aus einer</translation>
    </message>
    <message>
        <source>мелких игрушек</source>
        <translation>Reihe kleiner Spiele</translation>
    </message>
    <message>
        <source>Июль 2001 года,</source>
        <translation>Juli 2001,</translation>
    </message>
    <message>
        <source>Автор:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>команда</source>
        <translation>das Team des</translation>
    </message>
    <message>
        <source>проекта «Прыгунец!»</source>
        <translation>Projekts »Прыгунец!«</translation>
    </message>
    <message>
        <source>Желаю успехов!</source>
        <translation>Viel Erfolg!</translation>
    </message>
    <message>
        <source>О Программе</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Рисунок: голова коня на шахматной доске</source>
        <translation>Bild: ein Springerkopf auf einem Schachbrett</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Возможно вариантов </source>
        <translation>Mögliche Züge </translation>
    </message>
    <message>
        <source>Сделано движений </source>
        <translation>Gemachte Züge </translation>
    </message>
    <message>
        <source>Вы заняли все поле! Бонус +</source>
        <translation>Sie haben das ganze Brett besetzt! Bonus +</translation>
    </message>
    <message>
        <source> движений!</source>
        <translation> Züge!</translation>
    </message>
    <message>
        <source>Вам некуда больше двинуться!</source>
        <translation>Sie können nicht mehr ziehen!</translation>
    </message>
    <message>
        <source>Вы попали в рекорды!</source>
        <translation>Neu in der Bestenliste!</translation>
    </message>
    <message>
        <source>Ваше имя:</source>
        <translation>Ihr Name:</translation>
    </message>
    <message>
        <source>Неизвестный</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>конь</source>
        <translation>Springer</translation>
    </message>
    <message>
        <source>пусто</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>Возможно вариантов</source>
        <translation>Mögliche Züge</translation>
    </message>
    <message>
        <source>Сделано движений</source>
        <translation>Gemachte Züge</translation>
    </message>
    <message>
        <source>Игра</source>
        <translation>Spiel</translation>
    </message>
    <message>
        <source>Новая</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Рекорды</source>
        <translation>Bestenliste</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Startfeld</translation>
    </message>
    <message>
        <source>Случайно</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>В углу</source>
        <translation>Ecke</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Рекорды</source>
        <translation>Bestenliste</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Движения</source>
        <translation>Züge</translation>
    </message>
    <message>
        <source>Не могу записать рекорды</source>
        <translation>Bestenliste kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Действительно хотите очистить рекорды?</source>
        <translation>Wollen Sie die Bestenliste wirklich löschen?</translation>
    </message>
</context>
</TS>
