// The game in English and German: every text a player sees or hears, with no Russian
// left in it, each fitting where the Russian one fits; and the language picked from the
// player's languages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

#include "about_window.h"
#include "board_grid.h"
#include "byte_path.h"
#include "game_windows.h"
#include "command_line.h"
#include "knight_paths.h"
#include "main_window.h"
#include "modal_driver.h"
#include "records_window.h"
#include "scrolling_panel.h"
#include "status_bar.h"
#include "translations.h"

namespace {

const QString Folder = QStringLiteral(PRYGUNETS_QM_DIR);

// The game's name, the title in every language, is the one Russian word allowed.
QString WithoutTheName(QString text) { return text.remove(QStringLiteral("Прыгунец!")); }

bool HasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{052F}]"));
    return cyrillic.match(WithoutTheName(text)).hasMatch();
}

void MenuTexts(const QList<QAction*>& actions, QStringList& out) {
    for (QAction* a : actions) {
        out << a->text();
        if (a->menu()) MenuTexts(a->menu()->actions(), out);
    }
}

QStringList ButtonTexts(QWidget* w) {
    QStringList out;
    for (auto* b : w->findChildren<QPushButton*>()) out << b->text();
    return out;
}

struct InLanguage : ::testing::TestWithParam<const char*>, WindowsUnderTest {
    ModalDriver driver;

    void SetUp() override {
        ASSERT_EQ(translations::Install(QString::fromLatin1(GetParam()), Folder), QString::fromLatin1(GetParam()))
            << "no translation in " << Folder.toStdString();
        ASSERT_TRUE(MakeWindows(false));
    }
    void TearDown() override {
        EXPECT_TRUE(driver.Done()) << "an expected window never opened";
        form1.reset();
        translations::Uninstall();
    }
};

// Every window, menu, message, prompt, tab, button, status text and screen-reader name.
TEST_P(InLanguage, NoRussianLeft) {
    QStringList seen;
    auto note = [&seen](const QString& where, const QString& text) { seen << where + QStringLiteral(": ") + text; };

    note("title", form1->windowTitle());
    QStringList menu;
    MenuTexts(form1->menuBar()->actions(), menu);
    for (const QString& m : menu) note("menu", m);
    note("panel 0", form1->StatusBar1->panelText(0));
    note("panel 1", form1->StatusBar1->panelText(1));

    // The screen reader's board and cells: the knight's, an empty one, a numbered one.
    G().SetStartMode(game::StartCorner);
    G().SetBoardSize(5);
    Click(1, 2);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form1->DrawGrid1);
    ASSERT_NE(board, nullptr);
    note("board", board->text(QAccessible::Name));
    note("column", board->tableInterface()->columnDescription(0));
    note("row", board->tableInterface()->rowDescription(0));
    for (QPoint cell : {QPoint(0, 0), QPoint(1, 2), QPoint(4, 4)}) {
        QAccessibleInterface* c = board->tableInterface()->cellAt(cell.y(), cell.x());
        ASSERT_NE(c, nullptr);
        note("cell", c->text(QAccessible::Name));
        note("cell description", c->text(QAccessible::Description));
    }

    // A whole game: the bonus, the prompt, the records window and its Clear.
    G().SetBoardSize(5);
    const auto tour = FindTour(5, {0, 0});
    ASSERT_EQ(tour.size(), 25u);
    auto closeWith = [](QWidget* w, Qt::Key key) { QTimer::singleShot(0, w, [w, key] { QTest::keyClick(w, key); }); };
    auto dialog = [&](const char* where) {
        return [&, where, closeWith](QWidget* w) {
            note(QString::fromLatin1(where) + " caption", w->windowTitle());
            note(QString::fromLatin1(where) + " name", w->accessibleName());
            note(QString::fromLatin1(where) + " description", w->accessibleDescription());
            if (auto* box = qobject_cast<QMessageBox*>(w)) note(where, box->text());
            for (auto* label : w->findChildren<QLabel*>()) note(QString::fromLatin1(where) + " label", label->text());
            for (auto* edit : w->findChildren<QLineEdit*>()) note(QString::fromLatin1(where) + " field", edit->text());
            for (const QString& b : ButtonTexts(w)) note(QString::fromLatin1(where) + " button", b);
            closeWith(w, Qt::Key_Return);
        };
    };
    driver.Then(dialog("bonus"), "the bonus message");
    driver.Then(dialog("prompt"), "the name prompt");
    driver.Then([&](QWidget* w) {
        note("records caption", w->windowTitle());
        for (int i = 0; i < form2->PageControl1()->count(); ++i) note("tab", form2->PageControl1()->tabText(i));
        for (int s = 1; s <= 6; ++s)
            for (int col = 0; col < 2; ++col) note("header", form2->StringGrid(s)->horizontalHeaderItem(col)->text());
        for (const QString& b : ButtonTexts(w)) note("records button", b);
        driver.Then(dialog("confirm"), "the Clear confirmation");
        QTimer::singleShot(0, w, [this, w, closeWith] {
            form2->Button2()->click();
            closeWith(w, Qt::Key_Escape);
        });
    }, "the records window");
    for (std::size_t i = 1; i < tour.size(); ++i) Click(tour[i].Col, tour[i].Row);
    ASSERT_TRUE(driver.Done());

    // No move left before the board is full; the score beats no record.
    records::SetDefaults(table);
    G().SetBoardSize(5);
    driver.Then(dialog("no move"), "the no-move message");
    driver.Then([&](QWidget* w) { closeWith(w, Qt::Key_Escape); }, "the records window");
    G().GameOver();
    ASSERT_TRUE(driver.Done());

    // A failed save: a folder in the file's place.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkdir(path));
    driver.Then(dialog("failed save"), "the failed-save message");
    form2->SaveRecords();
    ASSERT_TRUE(driver.Done());
    ASSERT_TRUE(QDir().rmdir(path));

    // The About window.
    driver.Then([&](QWidget* w) {
        note("about caption", w->windowTitle());
        for (const QString& line : about->SecretPanel1()->lines()) note("credits", line);
        note("picture", about->Image1()->accessibleName());
        for (const QString& b : ButtonTexts(w)) note("about button", b);
        closeWith(w, Qt::Key_Escape);
    }, "the About window");
    form1->About1->trigger();

    ASSERT_GT(seen.size(), 60);
    for (const QString& text : seen) EXPECT_FALSE(HasCyrillic(text)) << text.toStdString();
    // The prompt's name was the translated one, and so is what the Clear left.
    EXPECT_TRUE(seen.contains(QStringLiteral("prompt field: ") + QCoreApplication::translate("TForm1", "Неизвестный")));
}

// Shorter translations, not larger windows: each text fits the room the Russian one has.
TEST_P(InLanguage, FitsWhereTheRussianFits) {
    // The longest counts a panel shows: 8 possible moves, 224 moves and the bonus of 14.
    const QFontMetrics status(form1->StatusBar1->font());
    const int panelRoom = StatusBar::PanelWidth - 2 - 5;
    for (const QString& shown : {QCoreApplication::translate("TForm1", "Возможно вариантов ") + QStringLiteral("8"),
                                 QCoreApplication::translate("TForm1", "Сделано движений ") + QStringLiteral("238")})
        EXPECT_LE(status.horizontalAdvance(shown), panelRoom) << shown.toStdString();
    // The menu bar in the narrowest window.
    EXPECT_LE(form1->menuBar()->sizeHint().width(), 400);
    // The records window's buttons and its two columns (the second shows 92 pixels).
    form2->Button1();
    for (QPushButton* b : {form2->Button1(), form2->Button2()})
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
    const QFontMetrics header(form2->StringGrid(1)->horizontalHeader()->font());
    EXPECT_LE(header.horizontalAdvance(form2->StringGrid(1)->horizontalHeaderItem(0)->text()) + 4, 150);
    EXPECT_LE(header.horizontalAdvance(form2->StringGrid(1)->horizontalHeaderItem(1)->text()) + 4, 92);
    // The credits' lines across their panel.
    const QFontMetrics credits(about->SecretPanel1()->font());
    for (const QString& line : about->SecretPanel1()->lines())
        EXPECT_LE(credits.horizontalAdvance(line), about->SecretPanel1()->width() - 4) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, InLanguage, ::testing::Values("en", "de"));

// The player's languages in their order: the first the game has wins; Russian is the
// source, and a language without a translation falls through to the next, then Russian.
TEST(PickedLanguage, FromThePlayersLanguages) {
    struct Case {
        QStringList ui;
        const char* picked;
    } cases[] = {
        {{"en-US", "en-Latn-US", "en"}, "en"},
        {{"de-DE", "de-Latn-DE", "de"}, "de"},
        {{"de-AT"}, "de"},
        {{"fr", "fr-Latn-FR", "fr-FR", "en", "en-Latn-US", "en-US"}, "en"},
        {{"ru-RU", "ru-Cyrl-RU", "ru"}, "ru"},
        {{"ru", "en"}, "ru"},
        {{"fr-FR", "fr-Latn-FR", "fr"}, "ru"},
        {{"C"}, "ru"},
        {{}, "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ui.join(',').toStdString());
        EXPECT_EQ(translations::Pick(c.ui, Folder), QString::fromLatin1(c.picked));
    }
    EXPECT_EQ(translations::Pick({QStringLiteral("en")}, QStringLiteral("/nonexistent")), QStringLiteral("ru"));
}

// The environment a player's session gives, read as QLocale reads it (no locale of the
// system need be generated): LANGUAGE first, then LC_ALL, LC_MESSAGES, LANG.
TEST(PickedLanguage, FromTheEnvironment) {
    struct Case {
        QStringList env;
        const char* shown;  // the language and the Game menu's caption
    } cases[] = {
        {{"LANG=en_US.UTF-8"}, "en Game"},
        {{"LANGUAGE=fr:en", "LANG=fr_FR.UTF-8"}, "en Game"},
        {{"LANGUAGE=fr:en"}, "en Game"},
        {{"LANG=de_DE.UTF-8"}, "de Spiel"},
        {{"LC_ALL=de_DE.UTF-8", "LANG=en_US.UTF-8"}, "de Spiel"},
        {{"LC_MESSAGES=en_GB.UTF-8", "LANG=ru_RU.UTF-8"}, "en Game"},
        {{"LANG=C.UTF-8"}, "ru Игра"},
        {{"LANG=POSIX"}, "ru Игра"},
        {{}, "ru Игра"},
        {{"LANG=ru_RU.UTF-8"}, "ru Игра"},
        {{"LANGUAGE=ru:en", "LANG=en_US.UTF-8"}, "ru Игра"},
        {{"LANG=fr_FR.UTF-8"}, "ru Игра"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.join(' ').toStdString());
        QProcess probe;
        probe.setEnvironment(c.env);
        probe.start(QStringLiteral(LANGUAGE_PROBE), {Folder});
        ASSERT_TRUE(probe.waitForFinished(60000)) << "the probe never finished";
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()), QString::fromUtf8(c.shown) + '\n');
    }
}

// The game itself finds its translations beside it: its help in German, in English as
// written under any other language.
TEST(PickedLanguage, TheGamesOwnHelp) {
    auto help = [](const QStringList& env) {
        QProcess game;
        game.setEnvironment(env);
        game.start(QStringLiteral(PRYGUNETS_BINARY), {QStringLiteral("--help")});
        EXPECT_TRUE(game.waitForFinished(60000)) << "the game's --help never finished";
        return QString::fromUtf8(game.readAllStandardOutput());
    };
    const QString plain = help({QStringLiteral("LANG=C.UTF-8")});
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Usage: prygunets [options]\n"))) << plain.toStdString();
    for (const char* env : {"LANG=ru_RU.UTF-8", "LANG=fr_FR.UTF-8", "LANG=en_US.UTF-8", "LANGUAGE=fr:en"})
        EXPECT_EQ(help({QString::fromLatin1(env)}), plain) << env;
    const QString german = help({QStringLiteral("LANG=de_DE.UTF-8")});
    EXPECT_TRUE(german.startsWith(QStringLiteral("Aufruf: prygunets [Optionen]\n"))) << german.toStdString();
    EXPECT_FALSE(german.contains(QStringLiteral("Displays"))) << german.toStdString();
}

// The help and the parser's errors in German; as written (English) without a translation.
TEST(PickedLanguage, HelpInTheLanguage) {
    const std::unique_ptr<QTranslator> de = translations::Load(QStringLiteral("de"), Folder);
    ASSERT_TRUE(de);
    const char* help[] = {"prygunets", "--help"};
    const std::string german = ParseCommandLine(2, help, de.get()).out;
    for (const char* part : {"Aufruf: ", " [Optionen]", "Optionen:", "Zeigt die Version an.", "Bestenliste"})
        EXPECT_NE(german.find(part), std::string::npos) << part << " in\n" << german;
    EXPECT_EQ(german.find("Displays"), std::string::npos) << german;
    const char* bogus[] = {"prygunets", "--bogus"};
    EXPECT_EQ(ParseCommandLine(2, bogus, de.get()).err, "prygunets: Unbekannte Option 'bogus'.\n");
    EXPECT_EQ(ParseCommandLine(2, bogus).err, "prygunets: Unknown option 'bogus'.\n");
}

}  // namespace
