<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Accessibility</name>
    <message>
        <source>Столбец %1, строка %2: %3</source>
        <translation>Column %1, row %2: %3</translation>
    </message>
    <message>
        <source>Столбец %1</source>
        <translation>Column %1</translation>
    </message>
    <message>
        <source>Строка %1</source>
        <translation>Row %1</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 x %2</translation>
    </message>
    <message>
        <source>Доска %1 x %2</source>
        <translation>Board %1 x %2</translation>
    </message>
    <message>
        <source>, можно прыгнуть</source>
        <translation>, can jump</translation>
    </message>
    <message>
        <source>Сюда прыгнуть нельзя</source>
        <translation>No jump there</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A knight&apos;s-move puzzle. The records are kept in records.gph in the current folder.</source>
        <translation>A knight&apos;s-move puzzle. The records are kept in records.gph in the current folder.</translation>
    </message>
    <message>
        <source>Keep the records in the user&apos;s data folder instead: $XDG_DATA_HOME/prygunets/records.gph (~/.local/share/prygunets when XDG_DATA_HOME is unset), the folder made on the first save. The desktop entry starts the game so.</source>
        <translation>Keep the records in the user&apos;s data folder instead: $XDG_DATA_HOME/prygunets/records.gph (~/.local/share/prygunets when XDG_DATA_HOME is unset), the folder made on the first save. The desktop entry starts the game so.</translation>
    </message>
    <message>
        <source>QPA plugin. See QGuiApplication documentation for available options for each plugin.</source>
        <translation>QPA plugin. See QGuiApplication documentation for available options for each plugin.</translation>
    </message>
    <message>
        <source>Path to the platform plugins.</source>
        <translation>Path to the platform plugins.</translation>
    </message>
    <message>
        <source>Platform theme.</source>
        <translation>Platform theme.</translation>
    </message>
    <message>
        <source>Additional plugins to load, can be specified multiple times.</source>
        <translation>Additional plugins to load, can be specified multiple times.</translation>
    </message>
    <message>
        <source>Window geometry for the main window, using the X11-syntax, like 100x100+50+50.</source>
        <translation>Window geometry for the main window, using the X11-syntax, like 100x100+50+50.</translation>
    </message>
    <message>
        <source>Default window icon.</source>
        <translation>Default window icon.</translation>
    </message>
    <message>
        <source>Title of the first window.</source>
        <translation>Title of the first window.</translation>
    </message>
    <message>
        <source>Sets the application&apos;s layout direction to Qt::RightToLeft (debugging helper).</source>
        <translation>Sets the application&apos;s layout direction to Qt::RightToLeft (debugging helper).</translation>
    </message>
    <message>
        <source>Restores the application from an earlier session.</source>
        <translation>Restores the application from an earlier session.</translation>
    </message>
    <message>
        <source>Display name, overrides $DISPLAY.</source>
        <translation>Display name, overrides $DISPLAY.</translation>
    </message>
    <message>
        <source>Instance name according to ICCCM 4.1.2.5.</source>
        <translation>Instance name according to ICCCM 4.1.2.5.</translation>
    </message>
    <message>
        <source>Disable mouse grabbing (useful in debuggers).</source>
        <translation>Disable mouse grabbing (useful in debuggers).</translation>
    </message>
    <message>
        <source>Force mouse grabbing (even when running in a debugger).</source>
        <translation>Force mouse grabbing (even when running in a debugger).</translation>
    </message>
    <message>
        <source>Run in X11 synchronous mode (debugging helper).</source>
        <translation>Run in X11 synchronous mode (debugging helper).</translation>
    </message>
    <message>
        <source>ID of the X11 Visual to use.</source>
        <translation>ID of the X11 Visual to use.</translation>
    </message>
    <message>
        <source>Alias for --qwindowgeometry.</source>
        <translation>Alias for --qwindowgeometry.</translation>
    </message>
    <message>
        <source>Alias for --qwindowicon.</source>
        <translation>Alias for --qwindowicon.</translation>
    </message>
    <message>
        <source>Alias for --qwindowtitle.</source>
        <translation>Alias for --qwindowtitle.</translation>
    </message>
    <message>
        <source>Sets the application GUI style. Possible values depend on the system configuration.</source>
        <translation>Sets the application GUI style. Possible values depend on the system configuration.</translation>
    </message>
    <message>
        <source>Sets the application style sheet. The value must be a path to a file.</source>
        <translation>Sets the application style sheet. The value must be a path to a file.</translation>
    </message>
    <message>
        <source>Prints the number of widgets left undestroyed at exit (debugging helper).</source>
        <translation>Prints the number of widgets left undestroyed at exit (debugging helper).</translation>
    </message>
    <message>
        <source>Loads the testability plugin.</source>
        <translation>Loads the testability plugin.</translation>
    </message>
    <message>
        <source>Activates the QML/JS debugger with a specified port.</source>
        <translation>Activates the QML/JS debugger with a specified port.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Displays help on commandline options.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Displays help including Qt specific options.</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>Displays version information.</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[options]</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Usage: %1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unknown option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Unknown options: %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Missing value after &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Unexpected value after &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Displays help, including generic Qt options.</source>
        <translation>Displays help, including generic Qt options.</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>Простая игрушка</source>
        <translation>A simple little game</translation>
    </message>
    <message>
        <source>Вторая из подборки</source>
        <translation>The second of a set</translation>
    </message>
    <message>
        <source>мелких игрушек</source>
        <translation>of small games</translation>
    </message>
    <message>
        <source>Июль 2001 года,</source>
        <translation>July 2001,</translation>
    </message>
    <message>
        <source>Автор:</source>
        <translation>Author:</translation>
    </message>
    <message>
        <source>команда</source>
        <translation>the team of the</translation>
    </message>
    <message>
        <source>проекта «Прыгунец!»</source>
        <translation>«Прыгунец!» project</translation>
    </message>
    <message>
        <source>Желаю успехов!</source>
        <translation>Good luck!</translation>
    </message>
    <message>
        <source>О Программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Рисунок: голова коня на шахматной доске</source>
        <translation>Picture: a knight&apos;s head on a chessboard</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Возможно вариантов </source>
        <translation>Possible moves </translation>
    </message>
    <message>
        <source>Сделано движений </source>
        <translation>Moves made </translation>
    </message>
    <message>
        <source>Вы заняли все поле! Бонус +</source>
        <translation>You covered the whole board! Bonus +</translation>
    </message>
    <message>
        <source> движений!</source>
        <translation> moves!</translation>
    </message>
    <message>
        <source>Вам некуда больше двинуться!</source>
        <translation>You have nowhere left to move!</translation>
    </message>
    <message>
        <source>Вы попали в рекорды!</source>
        <translation>You got a high score!</translation>
    </message>
    <message>
        <source>Ваше имя:</source>
        <translation>Your name:</translation>
    </message>
    <message>
        <source>Неизвестный</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>конь</source>
        <translation>knight</translation>
    </message>
    <message>
        <source>пусто</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>Возможно вариантов</source>
        <translation>Possible moves</translation>
    </message>
    <message>
        <source>Сделано движений</source>
        <translation>Moves made</translation>
    </message>
    <message>
        <source>Игра</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>Новая</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Рекорды</source>
        <translation>High scores</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Случайно</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>В углу</source>
        <translation>Corner</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Рекорды</source>
        <translation>High scores</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Движения</source>
        <translation>Moves</translation>
    </message>
    <message>
        <source>Не могу записать рекорды</source>
        <translation>Cannot save the high scores</translation>
    </message>
    <message>
        <source>Действительно хотите очистить рекорды?</source>
        <translation>Do you really want to clear the high scores?</translation>
    </message>
</context>
</TS>
