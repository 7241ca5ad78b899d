/*
 * Parses the program's arguments with QCommandLineParser while no application object exists, and
 * turns them into text to print, an optional exit code and the user-data choice. ReadCommandLine
 * loads a translator for the system's languages, hands it to ParseCommandLine and prints what
 * comes back. ParseCommandLine registers the options through AddOptions, then returns early on an
 * error or fills in the help or version text. Our own texts are translated before they enter the
 * parser, the parser's own only afterwards, when InParserWords rewrites its finished English
 * output.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "translations.h"

namespace {

// QT_TRANSLATE_NOOP only marks the literal for translation; AddOptions looks it up at run time and
// must use the same context, "CommandLine".
const char* const Description = QT_TRANSLATE_NOOP("CommandLine",
    "A knight's-move puzzle. The records are kept in records.gph in the current folder.");
const char* const UserDataHelp = QT_TRANSLATE_NOOP("CommandLine",
    "Keep the records in the user's data folder instead: $XDG_DATA_HOME/prygunets/records.gph "
    "(~/.local/share/prygunets when XDG_DATA_HOME is unset), the folder made on the first save. "
    "The desktop entry starts the game so.");

// The parser's own words. It translates them only once the application object exists,
// which the command line is read before; so they are put in here.
const char* const ParserPhrases[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
    // Qt 6.8's wording of the same.
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help, including generic Qt options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays version information."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
};
// Whole lines, %1 standing for a word.
const char* const ParserLines[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

// Takes text the parser has already put together in English and translates it line by line, first
// the phrases inside a line, then the line's own frame. A line that fits no pattern keeps its
// frame as it is.
QString InParserWords(QString text, const QTranslator* translator) {
    if (!translator) return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    // The phrases go first: in "Usage: prygunets [options]" the last word is translated here, and
    // the "Usage: %1" pattern below then carries it over as part of %1.
    for (QString& line : lines) {
        for (const char* phrase : ParserPhrases)
            line.replace(QString::fromLatin1(phrase),
                         translations::Translate(translator, "QCommandLineParser", phrase));
        for (const char* pattern : ParserLines) {
            const QString source = QString::fromLatin1(pattern);
            // Makes the pattern a regular expression for the whole line. The fixed pieces are
            // escaped before they are joined, so that their punctuation is literal while the group
            // still captures: "Unknown option '%1'." matches "Unknown option 'foo'." and captures
            // foo.
            QStringList parts = source.split(QStringLiteral("%1"));
            for (QString& part : parts) part = QRegularExpression::escape(part);
            const QRegularExpression shape(QLatin1Char('^') + parts.join(QStringLiteral("(.*)")) + QLatin1Char('$'));
            const QRegularExpressionMatch m = shape.match(line);
            if (!m.hasMatch()) continue;
            const QString translated = translations::Translate(translator, "QCommandLineParser", pattern);
            // arg() is called only where the pattern has a %1, since QString warns about a missing
            // placeholder; "Options:" has none.
            line = source.contains(QStringLiteral("%1")) ? translated.arg(m.captured(1)) : translated;
            // One pattern per line: the line is translated now and must not be matched again.
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// The toolkit's standard options, which the application object reads and removes itself.
// Listed here so that they are neither refused as unknown nor their values taken for ours.
struct QtOption {
    const char* name;
    const char* value;  // nullptr: a switch
    const char* help;
};
constexpr QtOption QtOptions[] = {
    {"platform", "platformName[:options]",
     QT_TRANSLATE_NOOP("CommandLine", "QPA plugin. See QGuiApplication documentation for available options for each plugin.")},
    {"platformpluginpath", "path", QT_TRANSLATE_NOOP("CommandLine", "Path to the platform plugins.")},
    {"platformtheme", "theme", QT_TRANSLATE_NOOP("CommandLine", "Platform theme.")},
    {"plugin", "plugin",
     QT_TRANSLATE_NOOP("CommandLine", "Additional plugins to load, can be specified multiple times.")},
    {"qwindowgeometry", "geometry",
     QT_TRANSLATE_NOOP("CommandLine", "Window geometry for the main window, using the X11-syntax, like 100x100+50+50.")},
    {"qwindowicon", "icon", QT_TRANSLATE_NOOP("CommandLine", "Default window icon.")},
    {"qwindowtitle", "title", QT_TRANSLATE_NOOP("CommandLine", "Title of the first window.")},
    {"reverse", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "Sets the application's layout direction to Qt::RightToLeft (debugging helper).")},
    {"session", "session", QT_TRANSLATE_NOOP("CommandLine", "Restores the application from an earlier session.")},
    {"display", "display", QT_TRANSLATE_NOOP("CommandLine", "Display name, overrides $DISPLAY.")},
    {"name", "name", QT_TRANSLATE_NOOP("CommandLine", "Instance name according to ICCCM 4.1.2.5.")},
    {"nograb", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Disable mouse grabbing (useful in debuggers).")},
    {"dograb", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Force mouse grabbing (even when running in a debugger).")},
    {"sync", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Run in X11 synchronous mode (debugging helper).")},
    {"visual", "id", QT_TRANSLATE_NOOP("CommandLine", "ID of the X11 Visual to use.")},
    {"geometry", "geometry", QT_TRANSLATE_NOOP("CommandLine", "Alias for --qwindowgeometry.")},
    {"icon", "icon", QT_TRANSLATE_NOOP("CommandLine", "Alias for --qwindowicon.")},
    {"title", "title", QT_TRANSLATE_NOOP("CommandLine", "Alias for --qwindowtitle.")},
    {"style", "style",
     QT_TRANSLATE_NOOP("CommandLine", "Sets the application GUI style. Possible values depend on the system configuration.")},
    {"stylesheet", "stylesheet",
     QT_TRANSLATE_NOOP("CommandLine", "Sets the application style sheet. The value must be a path to a file.")},
    {"widgetcount", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "Prints the number of widgets left undestroyed at exit (debugging helper).")},
    {"testability", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Loads the testability plugin.")},
    {"qmljsdebugger", "value",
     QT_TRANSLATE_NOOP("CommandLine", "Activates the QML/JS debugger with a specified port.")},
};

const QString UserData = QStringLiteral("user-data");

// `withQt`: the toolkit's options listed in the help too (--help-all); they are always accepted.
void AddOptions(QCommandLineParser& parser, bool withQt, const QTranslator* translator) {
    parser.setApplicationDescription(translations::Translate(translator, "CommandLine", Description));
    // -platform, -style: the toolkit's single-dash long options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Registers --help-all beside --help; ParseCommandLine asks for both by name, as parse() does
    // not act on them itself.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(UserData, translations::Translate(translator, "CommandLine", UserDataHelp)));
    for (const QtOption& o : QtOptions) {
        // A value name makes the option take a value, an empty one makes it a switch. So in
        // "-platform offscreen" the second word is consumed as the value, while "-sync" leaves the
        // next argument alone.
        QCommandLineOption option(QString::fromLatin1(o.name),
                                  translations::Translate(translator, "CommandLine", o.help),
                                  o.value ? QString::fromLatin1(o.value) : QString());
        if (!withQt) option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString Help(QCommandLineParser& parser, const QTranslator* translator) {
    // No application object yet: the usage line names the program itself.
    return InParserWords(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("prygunets")),
                         translator);
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, const QTranslator* translator) {
    // A static property, so it can be set before the application object exists. It stays set for
    // the rest of the run, and the version text below reads it back.
    QCoreApplication::setApplicationVersion(QStringLiteral(PRYGUNETS_VERSION));
    QStringList args;
    // The program's name stays in front: parse() skips the first entry.
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    AddOptions(parser, false, translator);
    CommandLine result;
    // parse() reports failure through its result, where process() would print and end the program.
    // An error wins over everything else: "--help --bogus" gives the message and exit code 1, with
    // no help.
    if (!parser.parse(args)) {
        result.err = ("prygunets: " + InParserWords(parser.errorText(), translator) + '\n').toStdString();
        result.exitCode = 1;
        return result;
    }
    // Tested first, so --help-all wins over --help, and both win over --version. It needs a second
    // parser, because the first has the toolkit's options hidden; that one only composes the help
    // and parses nothing.
    if (parser.isSet(QStringLiteral("help-all"))) {
        QCommandLineParser all;
        AddOptions(all, true, translator);
        result.out = Help(all, translator).toStdString();
        result.exitCode = 0;
    } else if (parser.isSet(QStringLiteral("help"))) {
        result.out = Help(parser, translator).toStdString();
        result.exitCode = 0;
    } else if (parser.isSet(QStringLiteral("version"))) {
        result.out = "prygunets " + QCoreApplication::applicationVersion().toStdString() + '\n';
        result.exitCode = 0;
    }
    // Set even when the run ends here; an ordinary run leaves exitCode, out and err empty.
    result.userData = parser.isSet(UserData);
    return result;
}

std::optional<int> ReadCommandLine(int argc, char** argv, bool& userData) {
    const QString folder = translations::Folder();
    // Not installed, only passed on: the texts are plain strings once ParseCommandLine returns, so
    // the translator may go with this function.
    const std::unique_ptr<QTranslator> translator =
        translations::Load(translations::Pick(QLocale::system().uiLanguages(), folder), folder);
    const CommandLine line = ParseCommandLine(argc, argv, translator.get());
    std::fputs(line.out.c_str(), stdout);
    std::fputs(line.err.c_str(), stderr);
    userData = line.userData;
    return line.exitCode;
}
