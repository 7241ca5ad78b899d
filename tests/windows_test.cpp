// The windows on Qt's offscreen platform: sizes, shortcuts, presses, a whole game
// with its dialogs, the records window and the About window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include "about_window.h"
#include "accessibility.h"
#include "board_grid.h"
#include "jpeg_image.h"
#include "byte_path.h"
#include "game_windows.h"
#include "knight_paths.h"
#include "lock_holder.h"
#include "main_window.h"
#include "modal_driver.h"
#include "records_window.h"
#include "scrolling_panel.h"
#include "status_bar.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Text(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
    return {};
}

void PressOk(QWidget* w) {
    QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Return); });
}

struct Windows : ::testing::Test, WindowsUnderTest {
    ModalDriver driver;

    void SetUp() override { Create(); }
    void Create() { ASSERT_TRUE(MakeWindows()); }
    void TearDown() override {
        EXPECT_TRUE(driver.Done()) << "an expected window never opened";
        if (form1 && form1->isVisible()) {
            // Closing saves; the test's folder is writable unless the test said otherwise.
            driver.Then([](QWidget* w) { PressOk(w); });
            form1->hide();
        }
    }
    void StartCorner(int n) {
        G().SetStartMode(game::StartCorner);
        G().SetBoardSize(n);
    }
    void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(form1->DrawGrid1, Qt::Key(key), mods); }
};

}  // namespace

TEST_F(Windows, FittingFollowsTheBoardSize) {
    struct Case { QAction* TForm1::*item; int n; int width, height; } cases[] = {
        {&TForm1::r15, 15, 472, 489}, {&TForm1::r5, 5, 400, 179},   {&TForm1::r7, 7, 400, 241},
        {&TForm1::r9, 9, 400, 303},   {&TForm1::r11, 11, 400, 365}, {&TForm1::r13, 13, 410, 427},
    };
    const QPoint corner = form1->pos();
    for (auto c : cases) {
        (form1.get()->*c.item)->trigger();
        QApplication::processEvents();
        SCOPED_TRACE(c.n);
        EXPECT_EQ(G().MaxCol, c.n - 1);
        EXPECT_EQ(form1->Client->size(), QSize(c.width, c.height));
        EXPECT_EQ(form1->DrawGrid1->geometry(), QRect(2, 0, 31 * c.n + 3, 31 * c.n + 3));
        EXPECT_EQ(form1->StatusBar1->geometry(), QRect(0, c.height - 19, c.width, 19));
        EXPECT_EQ(form1->width(), c.width);
        EXPECT_EQ(form1->height(), c.height + form1->menuBar()->height());
        EXPECT_EQ(form1->minimumSize(), form1->maximumSize()) << "the window must not be resizable";
        EXPECT_EQ(form1->pos(), corner) << "refitting keeps the top-left corner";
        EXPECT_TRUE((form1.get()->*c.item)->isChecked());
    }
}

TEST_F(Windows, StartsWithTheFirstGameShown) {
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Прыгунец!"));
    EXPECT_EQ(form1->Client->size(), QSize(400, 179));
    EXPECT_EQ(form1->StatusBar1->panelText(0), QStringLiteral("Возможно вариантов %1").arg(G().Variants));
    EXPECT_EQ(form1->StatusBar1->panelText(1), QStringLiteral("Сделано движений 0"));
    EXPECT_TRUE(form1->r5->isChecked());
    EXPECT_TRUE(form1->Random1->isChecked());
    EXPECT_FALSE(form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form1->DrawGrid1->currentCol(), G().CurCol);
    EXPECT_EQ(form1->DrawGrid1->currentRow(), G().CurRow);
}

TEST_F(Windows, MenuAsLaidOut) {
    QStringList bar;
    for (QAction* a : form1->menuBar()->actions()) bar << a->text();
    // About's shortcut is shown beside its caption on the bar, but is no part of the caption.
    EXPECT_EQ(bar, (QStringList{"Игра", "Опции", "О программе"}));
    QStringList game;
    for (QAction* a : form1->menuBar()->actions()[0]->menu()->actions())
        game << (a->isSeparator() ? QStringLiteral("-") : a->text() + "\t" + a->shortcut().toString());
    EXPECT_EQ(game, (QStringList{"Новая\tSpace", "Рекорды\tCtrl+R", "-", "Выход\tEsc"}));
    QStringList sizes;
    for (QAction* a : {form1->r5, form1->r7, form1->r9, form1->r11, form1->r13, form1->r15})
        sizes << a->text() + "\t" + a->shortcut().toString();
    EXPECT_EQ(sizes, (QStringList{"5 x 5\t1", "7 x 7\t2", "9x 9\t3", "11 x 11\t4", "13 x 13\t5", "15 x 15\t6"}));
    // A screen reader reads every size as the tabs and the board's name write it, "9 x 9" too.
    auto* sizeMenu = qobject_cast<QMenu*>(form1->r9->associatedObjects().value(0));
    ASSERT_NE(sizeMenu, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(sizeMenu);
    ASSERT_NE(menu, nullptr);
    QStringList read;
    for (int i = 0; i < menu->childCount(); ++i)
        read << menu->child(i)->text(QAccessible::Name) + "\t" + menu->child(i)->text(QAccessible::Accelerator);
    EXPECT_EQ(read, (QStringList{"5 x 5\t1", "7 x 7\t2", "9 x 9\t3", "11 x 11\t4", "13 x 13\t5", "15 x 15\t6"}));
    QAccessibleInterface* r9 = menu->child(2);
    EXPECT_EQ(r9->role(), QAccessible::MenuItem);
    EXPECT_TRUE(r9->state().checkable);
    EXPECT_EQ(menu->indexOfChild(r9), 2);
    ASSERT_NE(r9->actionInterface(), nullptr);
    r9->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(G().MaxCol, 8) << "pressed by a screen reader, it sets the size";
    EXPECT_TRUE(form1->r9->isChecked() && r9->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form1->DrawGrid1)->text(QAccessible::Name),
              QStringLiteral("Доска 9 x 9"));
    QStringList starts;
    for (QAction* a : {form1->Random1, form1->Center1, form1->inbegin1})
        starts << a->text() + "\t" + a->shortcut().toString();
    EXPECT_EQ(starts, (QStringList{"Случайно\t7", "По центру\t8", "В углу\t9"}));
    EXPECT_EQ(form1->About1->shortcut().toString(), QStringLiteral("Ctrl+A"));
    EXPECT_EQ(form1->About1->menu(), nullptr) << "About is a command on the menu bar itself";
    // "MS Sans Serif" is served by a font of its proportions, in the menus and tabs too.
    EXPECT_EQ(QFontInfo(form1->DrawGrid1->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(form1->menuBar()->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(form2->PageControl1()->tabBar()->font()).family(), QStringLiteral("Liberation Sans"));
}

// Each shortcut acts with exactly its own modifiers; the keypad's digits are not the digits.
TEST_F(Windows, ShortcutsNeedExactlyTheirModifiers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* what;
        int maxCol, startMode, movesMade;  // expected afterwards; -1: as before
        const char* opens;                 // a window that must open, or nullptr
    } cases[] = {
        {Qt::Key_6, {}, "6", 14, -1, 0, nullptr},
        {Qt::Key_2, {}, "2", 6, -1, 0, nullptr},
        {Qt::Key_4, {}, "4, the size already set: a new game all the same", 10, -1, 0, nullptr},
        {Qt::Key_6, Qt::ShiftModifier, "Shift+6", -1, -1, -1, nullptr},
        {Qt::Key_6, Qt::KeypadModifier, "keypad 6", -1, -1, -1, nullptr},
        {Qt::Key_1, Qt::ControlModifier, "Ctrl+1", -1, -1, -1, nullptr},
        {Qt::Key_9, {}, "9", -1, game::StartCorner, -1, nullptr},
        {Qt::Key_8, Qt::KeypadModifier, "keypad 8", -1, -1, -1, nullptr},
        {Qt::Key_Space, {}, "Space", -1, -1, 0, nullptr},
        {Qt::Key_Space, Qt::ControlModifier, "Ctrl+Space", -1, -1, -1, nullptr},
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+R", -1, -1, -1, nullptr},
        {Qt::Key_R, {}, "R", -1, -1, -1, nullptr},
        {Qt::Key_R, Qt::ControlModifier, "Ctrl+R", -1, -1, -1, "Form2"},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A", -1, -1, -1, "AboutForm"},
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+A", -1, -1, -1, nullptr},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        form1->activateWindow();  // back from the last case's window, as a window manager would
        ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get(), WindowWaitMs));
        G().SetStartMode(game::StartCentre);
        form1->Center1->setChecked(true);
        G().SetBoardSize(11);
        Click(G().CurCol + 1, G().CurRow + 2);  // one move, so that a new game shows
        ASSERT_EQ(G().MovesMade, 1);
        const int seen = driver.Seen();
        QString opened;
        if (c.opens) {
            driver.Then([&opened](QWidget* w) {
                opened = w->objectName();
                QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
            });
        }
        Key(c.key, c.mods);
        for (int i = 0; c.opens && opened.isEmpty() && i < 100; ++i) QTest::qWait(10);
        if (c.opens) {
            EXPECT_EQ(opened, QString::fromLatin1(c.opens));
        }
        QApplication::processEvents();
        EXPECT_EQ(driver.Seen(), seen + (c.opens ? 1 : 0));
        EXPECT_EQ(G().MaxCol, c.maxCol < 0 ? 10 : c.maxCol);
        EXPECT_EQ(G().StartMode, c.startMode < 0 ? game::StartCentre : c.startMode);
        EXPECT_EQ(G().MovesMade, c.movesMade < 0 ? 1 : c.movesMade);
        EXPECT_TRUE(form1->isVisible());
    }
}

// Escape closes the window, and closing saves the records.
TEST_F(Windows, EscapeClosesAndSaves) {
    ASSERT_FALSE(QFile::exists(path));
    G().SetBoardSize(5);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(ReadAll(path).size(), 2040);
}

// A failed save at closing is shown, and the window closes all the same.
TEST_F(Windows, FailedSaveAtCloseIsShown) {
    ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0755), 0);  // a folder in the file's place
    QString message;
    driver.Then([&message](QWidget* w) {
        message = Text(w);
        PressOk(w);
    });
    form1->close();
    EXPECT_EQ(message, QStringLiteral("Не могу записать рекорды"));
    EXPECT_FALSE(form1->isVisible());
}

// Shortcuts of the main window do nothing while one of its modal windows is open.
TEST_F(Windows, NoShortcutWhileAModalWindowIsOpen) {
    G().SetBoardSize(5);
    const int maxCol = G().MaxCol;
    driver.Then([](QWidget* w) {
        QTimer::singleShot(0, w, [w] {
            QTest::keyClick(w, Qt::Key_6);
            QTest::keyClick(w, Qt::Key_Space);
            QTest::keyClick(w, Qt::Key_Escape);  // closes the About window, not the game
        });
    });
    form1->About1->trigger();
    EXPECT_EQ(G().MaxCol, maxCol);
    EXPECT_TRUE(form1->isVisible());
}

TEST_F(Windows, PressesAndTheCurrentCell) {
    StartCorner(5);
    BoardGrid* grid = form1->DrawGrid1;
    ASSERT_EQ((QPoint(grid->currentCol(), grid->currentRow())), QPoint(0, 0));

    // A left press on a cell that is no move only moves the focus frame.
    Click(3, 3);
    EXPECT_EQ(G().MovesMade, 0);
    EXPECT_EQ((QPoint(grid->currentCol(), grid->currentRow())), QPoint(3, 3));

    // Any button moves the knight; only the left one moves the current cell.
    Click(2, 1, Qt::RightButton);
    EXPECT_EQ(G().MovesMade, 1);
    EXPECT_EQ((QPoint(G().CurCol, G().CurRow)), QPoint(2, 1));
    EXPECT_EQ((QPoint(grid->currentCol(), grid->currentRow())), QPoint(3, 3));
    Click(4, 2, Qt::MiddleButton);
    EXPECT_EQ(G().MovesMade, 2);

    // Two presses without a release make one move at most.
    QTest::mousePress(grid, Qt::RightButton, {}, CellCentre(3, 4));
    QTest::mousePress(grid, Qt::LeftButton, {}, CellCentre(2, 3));
    EXPECT_EQ(G().MovesMade, 3);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCentre(2, 3));
    QTest::mouseRelease(grid, Qt::RightButton, {}, CellCentre(2, 3));

    // Without a screen reader keys never move the current cell, and Return or Enter on a
    // cell a knight's move away moves nothing; a wheel step moves it one row, within the board.
    ASSERT_FALSE(QAccessible::isActive());
    const QPoint before(grid->currentCol(), grid->currentRow());
    for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Home, Qt::Key_PageDown}) Key(key);
    EXPECT_EQ((QPoint(grid->currentCol(), grid->currentRow())), before);
    // The current cell onto a cell the knight can jump to by a press that is ignored.
    QPoint jump(-1, -1);
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 5; ++row)
            if (G().IsMove(col, row)) jump = QPoint(col, row);
    ASSERT_NE(jump, QPoint(-1, -1));
    QTest::mousePress(grid, Qt::LeftButton, {}, CellCentre(G().CurCol, G().CurRow));
    QTest::mousePress(grid, Qt::LeftButton, {}, CellCentre(jump.x(), jump.y()));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCentre(jump.x(), jump.y()));
    ASSERT_EQ((QPoint(grid->currentCol(), grid->currentRow())), jump);
    ASSERT_EQ(G().MovesMade, 3);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Left}) Key(key);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(G().MovesMade, 3);
    EXPECT_EQ((QPoint(grid->currentCol(), grid->currentRow())), jump);
    QWheelEvent down(QPointF(10, 10), grid->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    const int row = grid->currentRow();
    QApplication::sendEvent(grid, &down);
    EXPECT_EQ(grid->currentRow(), std::min(row + 1, 4));
    for (int i = 0; i < 6; ++i) QApplication::sendEvent(grid, &down);
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(G().MovesMade, 3);
}

// The second press of a double click moves the knight but leaves the current cell.
TEST_F(Windows, DoubleClickSecondPressMoves) {
    StartCorner(5);
    Click(3, 3);  // no move; the current cell goes there
    const QPointF at = CellCentre(1, 2);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, form1->DrawGrid1->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, {});
    QApplication::sendEvent(form1->DrawGrid1, &second);
    EXPECT_EQ(G().MovesMade, 1);
    EXPECT_EQ((QPoint(form1->DrawGrid1->currentCol(), form1->DrawGrid1->currentRow())), QPoint(3, 3));
}

// A whole game played with the mouse: the end message over the final board, the name
// prompt, the records on the played size's tab with the file saved, then a new game.
TEST_F(Windows, WholeGameToItsRecords) {
    StartCorner(5);
    const auto tour = FindTour(5, {0, 0});
    ASSERT_EQ(tour.size(), 25u);
    QString message, panels;
    QPoint knightAtMessage;
    driver.Then([&](QWidget* w) {
        message = Text(w);
        panels = form1->StatusBar1->panelText(0) + "|" + form1->StatusBar1->panelText(1);
        knightAtMessage = QPoint(G().CurCol, G().CurRow);
        PressOk(w);
    });
    QString caption, prompt, initial;
    bool allSelected = false;
    int maxLength = 0;
    driver.Then([&](QWidget* w) {
        caption = w->windowTitle();
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        initial = edit->text();
        allSelected = edit->selectedText() == edit->text();
        maxLength = edit->maxLength();
        for (auto* label : w->findChildren<QLabel*>()) prompt += label->text();
        QTimer::singleShot(0, w, [w, edit] {
            edit->insert(QStringLiteral("<b>Ёж</b> ü"));  // typed or pasted over the selection
            QTest::keyClick(w, Qt::Key_Return);
        });
    });
    int tab = -1;
    QString shownName, shownMoves;
    QByteArray fileAtShow;
    driver.Then([&](QWidget* w) {
        tab = form2->PageControl1()->currentIndex();
        // The save runs as the window comes up; look once it has.
        QTimer::singleShot(50, w, [&, w] {
            shownName = form2->StringGrid(1)->item(0, 0)->text();
            shownMoves = form2->StringGrid(1)->item(0, 1)->text();
            fileAtShow = ReadAll(path);
            QTest::keyClick(w, Qt::Key_Escape);
        });
    });
    for (std::size_t i = 1; i < tour.size(); ++i) Click(tour[i].Col, tour[i].Row);

    EXPECT_EQ(message, QStringLiteral("Вы заняли все поле! Бонус +4 движений!"));
    EXPECT_EQ(panels, QStringLiteral("Возможно вариантов 0|Сделано движений 24"));
    EXPECT_EQ(knightAtMessage, QPoint(tour.back().Col, tour.back().Row));
    EXPECT_EQ(caption, QStringLiteral("Вы попали в рекорды!"));
    EXPECT_EQ(prompt, QStringLiteral("Ваше имя:"));
    EXPECT_EQ(initial, QStringLiteral("Неизвестный"));
    EXPECT_TRUE(allSelected);
    EXPECT_EQ(maxLength, 255);
    EXPECT_EQ(tab, 0);
    // Typed over the selection; shown literally; a letter Windows-1251 lacks as the field showed it.
    EXPECT_EQ(shownName, QStringLiteral("<b>Ёж</b> ue"));
    EXPECT_EQ(shownMoves, QStringLiteral("28"));
    ASSERT_EQ(fileAtShow.size(), 2040);
    EXPECT_EQ(fileAtShow.mid(0, 13), QByteArray("\x0C<b>\xA8\xE6</b> ue", 13));
    EXPECT_EQ(static_cast<unsigned char>(fileAtShow[32]), 28);
    EXPECT_EQ(G().MovesMade, 0);
    EXPECT_EQ(G().MaxCol, 4);
}

// Another game cleared the file after this one loaded ten scores of 11 to 20: a 4-move
// game is judged against the file as it is now, so its player is asked for a name and
// the record is kept.
TEST_F(Windows, RecordAfterAnotherGamesClearIsAskedForAndKept) {
    records::RecordsFile other(B(path));
    records::RecordsTable theirs = records::FreshTable();
    other.Load(theirs);
    for (int moves = 11; moves <= 20; ++moves) {
        records::PutLast(theirs, 1, "Them", static_cast<std::uint16_t>(moves));
        records::SortSize(theirs, 1);
    }
    ASSERT_TRUE(other.Save(theirs));
    form2->SaveRecords();  // this game takes them in
    ASSERT_EQ(table.At(1, 10).Moves(), 11);
    other.Clear(theirs);
    ASSERT_TRUE(other.Save(theirs));

    StartCorner(5);
    const auto walk = FindDeadEnd(5, {0, 0}, 4);
    ASSERT_EQ(walk.size(), 5u);
    driver.Then([](QWidget* w) { PressOk(w); }, QStringLiteral("the end of the game"));
    QString caption;
    driver.Then([&](QWidget* w) {
        caption = w->windowTitle();
        QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Return); });
    }, QStringLiteral("the name prompt"));
    driver.Then([](QWidget* w) { QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); }); },
                QStringLiteral("the records window"));
    for (std::size_t i = 1; i < walk.size(); ++i) Click(walk[i].Col, walk[i].Row);
    EXPECT_EQ(caption, QStringLiteral("Вы попали в рекорды!"));
    records::RecordsTable saved = records::FreshTable();
    ASSERT_TRUE(records::LoadRecords(saved, B(path)));
    EXPECT_EQ(saved.At(1, 1).NameBytes(), game::UnknownNameCp1251);
    EXPECT_EQ(saved.At(1, 1).Moves(), 4);
    EXPECT_EQ(saved.At(1, 2).Moves(), 0) << "the other game's Clear stands";
}

// While a save waits for a lock another program holds, the windows keep painting; the
// player is told once the save fails.
TEST_F(Windows, WindowKeepsPaintingWhileASaveWaits) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    form1->DrawGrid1->installEventFilter(&counter);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, form1->DrawGrid1, [this] { form1->DrawGrid1->update(); });
    repaint.start(20);
    QString told;
    int atMessage = -1;
    driver.Then([&](QWidget* w) {
        told = Text(w);
        atMessage = counter.paints;
        PressOk(w);
    }, QStringLiteral("the failed save's message"));
    LockHolder holder({B(dir.path())});
    ASSERT_TRUE(holder.Held());
    const int before = counter.paints;
    form2->SaveRecords();
    holder.Release();
    EXPECT_GT(atMessage - before, 0) << "the board was never painted while the save waited";
    EXPECT_EQ(told, QStringLiteral("Не могу записать рекорды"));
}

// The end of an 11 × 11 game opens the fourth tab; Cancel keeps the unknown name.
TEST_F(Windows, GameEndOpensThePlayedSizesTab) {
    StartCorner(11);
    driver.Then([](QWidget* w) { PressOk(w); });
    driver.Then([](QWidget* w) { QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); }); });
    int tab = -1;
    QString name;
    driver.Then([&](QWidget* w) {
        tab = form2->PageControl1()->currentIndex();
        name = form2->StringGrid(4)->item(0, 0)->text();
        QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Return); });
    });
    while (driver.Seen() < 3) {
        int k = 0;
        while (k < 8 && !G().CandOk[k]) ++k;
        ASSERT_LT(k, 8);
        Click(G().Cand[k].Col, G().Cand[k].Row);
    }
    EXPECT_EQ(tab, 3);
    EXPECT_EQ(form2->PageControl1()->tabText(3), QStringLiteral("11 x 11"));
    EXPECT_EQ(name, QStringLiteral("Неизвестный"));
}

TEST_F(Windows, RecordsWindowAsLaidOut) {
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Рекорды"));
    EXPECT_EQ(form2->size(), QSize(274, 265));
    EXPECT_FALSE(form2->windowFlags() & Qt::WindowCloseButtonHint);
    QStringList tabs;
    for (int i = 0; i < form2->PageControl1()->count(); ++i) tabs << form2->PageControl1()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"5 x 5", "7 x 7", "9 x 9", "11 x 11", "13 x 13", "15 x 15"}));
    for (int s = 1; s <= 6; ++s) {
        QTableWidget* grid = form2->StringGrid(s);
        ASSERT_EQ(grid, form2->findChild<QTableWidget*>(QStringLiteral("StringGrid%1").arg(s)));
        EXPECT_EQ(grid->parentWidget(), form2->PageControl1()->widget(s - 1));
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Имя"));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Движения"));
        EXPECT_EQ(grid->rowCount(), 10);
        // Each section holds its cell and the one-pixel line after it.
        EXPECT_EQ(grid->columnWidth(0), 151);
        EXPECT_EQ(grid->rowHeight(0), 20);
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(grid->item(9, 0)->text(), QStringLiteral("Игрок"));
        EXPECT_EQ(grid->item(9, 1)->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(form2->Button1()->text(), QStringLiteral("Ок"));
    EXPECT_EQ(form2->Button2()->text(), QStringLiteral("Очистить"));
}

// Each showing saves once; Enter and Escape close it with OK; it is centred on
// the main window the first time, then stays where it was.
TEST_F(Windows, RecordsWindowSavesOnEveryShowing) {
    ASSERT_FALSE(QFile::exists(path));
    driver.Then([](QWidget* w) { QTimer::singleShot(20, w, [w] { QTest::keyClick(w, Qt::Key_Escape); }); });
    EXPECT_EQ(form2->exec(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(path), QByteArray(reinterpret_cast<const char*>(table.Bytes()), 2040));
    const QRect main = form1->frameGeometry();
    EXPECT_EQ(form2->x(), std::max(0, main.left() + (main.width() - form2->width()) / 2));

    form2->move(form2->pos() + QPoint(7, 5));
    const QPoint moved = form2->pos();
    QFile::remove(path);
    driver.Then([](QWidget* w) { QTimer::singleShot(20, w, [w] { QTest::keyClick(w, Qt::Key_Return); }); });
    EXPECT_EQ(form2->exec(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(form2->pos(), moved);
}

// A read-only file: each showing reports once, Clear reports twice.
TEST_F(Windows, RecordsWindowReportsFailedSaves) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2040, '\x01'));
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    QStringList messages;
    QString confirmTitle, confirmText;
    QMessageBox::Icon confirmIcon = QMessageBox::NoIcon;
    driver.Ignore(QStringLiteral("Form2"));  // opened here
    driver.Then([&](QWidget* w) {
        messages << Text(w);
        PressOk(w);
        QTimer::singleShot(30, form2, [this] { form2->Button2()->click(); });
    });
    driver.Then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        confirmTitle = box->windowTitle();
        confirmText = box->text();
        confirmIcon = box->icon();
        PressOk(w);
    });
    driver.Then([&](QWidget* w) {
        messages << Text(w);
        PressOk(w);
    });
    driver.Then([&](QWidget* w) {
        messages << Text(w);
        PressOk(w);
        QTimer::singleShot(30, form2, [this] { QTest::keyClick(form2, Qt::Key_Escape); });
    });
    table.At(2, 1).SetMoves(50);
    EXPECT_EQ(form2->exec(), QDialog::Accepted);
    EXPECT_EQ(messages, QStringList(3, QStringLiteral("Не могу записать рекорды")));
    EXPECT_EQ(confirmTitle, QStringLiteral("Confirm"));
    EXPECT_EQ(confirmText, QStringLiteral("Действительно хотите очистить рекорды?"));
    EXPECT_EQ(confirmIcon, QMessageBox::Question);
    EXPECT_EQ(ReadAll(path), QByteArray(2040, '\x01'));
    EXPECT_EQ(table.At(2, 1).Moves(), 0) << "cleared in memory all the same";
    EXPECT_EQ(form2->StringGrid(2)->item(0, 1)->text(), QStringLiteral("0"));
    ::chmod(QFile::encodeName(path).constData(), 0644);
}

// Clear cancelled changes nothing and writes nothing; Clear confirmed writes the defaults.
TEST_F(Windows, RecordsWindowClear) {
    table.At(1, 1).SetMoves(77);
    table.At(1, 1).SetName("abc");
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "cancelled" : "confirmed");
        driver.Ignore(QStringLiteral("Form2"));
        QTimer::singleShot(50, form2, [this] {
            QFile::remove(path);  // the showing's own save is done: see what Clear writes
            form2->Button2()->click();
            form2->accept();
        });
        driver.Then([key](QWidget* w) { QTimer::singleShot(0, w, [w, key] { QTest::keyClick(w, Qt::Key(key)); }); });
        form2->exec();
        if (key == Qt::Key_Escape) {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_EQ(table.At(1, 1).Moves(), 77);
            EXPECT_EQ(form2->StringGrid(1)->item(0, 0)->text(), QStringLiteral("abc"));
        } else {
            EXPECT_EQ(ReadAll(path), QByteArray(reinterpret_cast<const char*>(table.Bytes()), 2040));
            EXPECT_EQ(table.At(1, 1).Moves(), 0);
            EXPECT_EQ(table.At(1, 1).NameBytes(), records::DefaultName);
            EXPECT_EQ(form2->StringGrid(1)->item(0, 0)->text(), QStringLiteral("Игрок"));
        }
    }
}

// Names are decoded from Windows-1251, cut to the 30 name bytes, and never read as markup.
TEST_F(Windows, RecordsShowNamesLiterally) {
    table.At(6, 2).SetName("<img src=x>\xC0\x98");
    auto& e = table.At(6, 3);
    std::memset(e.Name, 'q', 30);
    e.NameLen = 200;
    form2->FillGrids();
    EXPECT_EQ(form2->StringGrid(6)->item(1, 0)->text(), QStringLiteral("<img src=x>А\uFFFD"));
    EXPECT_EQ(form2->StringGrid(6)->item(2, 0)->text(), QString(30, QChar('q')));
}

TEST_F(Windows, AboutWindowScrollsFromTheBottomEachTime) {
    EXPECT_EQ(about->windowTitle(), QStringLiteral("О Программе"));
    EXPECT_EQ(about->size(), QSize(258, 164));
    ASSERT_FALSE(about->Image1()->pixmap().isNull());
    EXPECT_EQ(about->Image1()->pixmap().size(), QSize(94, 124));
    EXPECT_EQ(about->SecretPanel1()->geometry(), QRect(91, 4, 161, 125));
    EXPECT_EQ(about->SecretPanel1()->lines().size(), 15);
    ScrollingPanel* panel = about->SecretPanel1();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int atOpen = -1, later = -1;
        bool activeAtOpen = false;
        driver.Then([&](QWidget* w) {
            atOpen = panel->offset();
            activeAtOpen = panel->active();
            QTimer::singleShot(300, w, [&, w] {
                later = panel->offset();
                QTest::keyClick(w, round == 0 ? Qt::Key_Escape : Qt::Key_Return);
            });
        });
        EXPECT_EQ(about->exec(), QDialog::Accepted);
        EXPECT_TRUE(activeAtOpen);
        EXPECT_EQ(atOpen, panel->textArea().height()) << "the first line starts just below the lower edge";
        EXPECT_LT(later, atOpen);
        EXPECT_GT(later, atOpen - 30) << "one pixel per 30 ms";
        EXPECT_FALSE(panel->active());
    }
}

// The scroll cycles: once the last line has left the top it starts again from below.
TEST(ScrollingPanelTest, Cycles) {
    ScrollingPanel panel;
    panel.resize(161, 125);
    panel.setLines({"a", "b", "c"});
    panel.setActive(true);
    panel.setActive(false);  // drive the steps by hand
    const int start = panel.offset();
    const int travel = start + 3 * panel.lineHeight();
    for (int i = 0; i < travel - 1; ++i) panel.tick();
    EXPECT_EQ(panel.offset(), start - travel + 1);
    panel.tick();
    EXPECT_EQ(panel.offset(), start);
}

TEST(JpegDecoding, GoodAndCorruptData) {
    QFile file(QStringLiteral(":/about.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    EXPECT_EQ(DecodeJpeg(good).size(), QSize(94, 124));
    const QByteArray cases[] = {
        QByteArray(), QByteArray("not a picture"), good.left(20), good.left(good.size() / 2),
        QByteArray(good).replace(200, 64, QByteArray(64, '\xFF')),
    };
    for (const QByteArray& bad : cases) EXPECT_TRUE(DecodeJpeg(bad).isNull()) << bad.size();
}

// Whatever is typed or pasted into the name prompt is shown in the field as it will be
// stored (a letter Windows-1251 lacks replaced there, never a '?' nobody typed), stored
// as Windows-1251, cut to 30 bytes, and shown back literally.
TEST_F(Windows, NamesTypedOrPastedAreStoredAndShownLiterally) {
    struct Case {
        const char* what;
        QString input;
        bool typed;           // typed key by key; otherwise pasted
        QByteArray stored;    // the entry's name bytes
        QString shown;        // in the records window, and in the field before OK (up to 255)
    } cases[] = {
        {"German typed", QStringLiteral("Müller"), true, "Mueller", QStringLiteral("Mueller")},
        {"German pasted", QStringLiteral("Jürgen Groß"), false, "Juergen Gross", QStringLiteral("Juergen Gross")},
        {"Cyrillic", QStringLiteral("Иван"), true, "\xC8\xE2\xE0\xED", QStringLiteral("Иван")},
        {"accents", QStringLiteral("Zoë Ångström"), false, "Zoe Angstroem", QStringLiteral("Zoe Angstroem")},
        {"a typed question mark stays", QStringLiteral("Wer?"), true, "Wer?", QStringLiteral("Wer?")},
        {"markup typed", QStringLiteral("<b>x</b>"), true, "<b>x</b>", QStringLiteral("<b>x</b>")},
        {"image tag pasted", QStringLiteral("<img src=x>"), false, "<img src=x>", QStringLiteral("<img src=x>")},
        {"tabs", QStringLiteral("a\tb\tc"), false, "a\tb\tc", QStringLiteral("a\tb\tc")},
        {"missing in Windows-1251", QStringLiteral("日本 ü Ёж 😀"), false, " ue \xA8\xE6 ", QStringLiteral(" ue Ёж ")},
        {"300 pasted, 255 kept, 30 stored", QString(300, QChar(0x042F)), false, QByteArray(30, '\xDF'),
         QString(30, QChar(0x042F))},
        {"empty", QString(), false, "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records::SetDefaults(table);
        StartCorner(5);
        QString field;
        driver.Then([](QWidget* w) { PressOk(w); });  // the end of the game
        driver.Then([&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>();
            QTimer::singleShot(0, w, [&, w, edit] {
                edit->selectAll();
                if (c.typed) {
                    // Key by key, as a keyboard layout delivers letters beyond ASCII.
                    for (const QChar ch : c.input) {
                        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                        QApplication::sendEvent(edit, &press);
                    }
                } else {
                    edit->del();
                    edit->insert(c.input);
                }
                field = edit->text();
                QTest::keyClick(w, Qt::Key_Return);
            });
        });
        QString shown;
        driver.Then([&](QWidget* w) {
            shown = form2->StringGrid(1)->item(0, 0)->text();
            QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
        });
        const int end = driver.Seen() + 3;
        while (driver.Seen() < end) {
            int k = 0;
            while (k < 8 && !G().CandOk[k]) ++k;
            ASSERT_LT(k, 8);
            Click(G().Cand[k].Col, G().Cand[k].Row);
        }
        // The field keeps 255 characters; the file 30 of them.
        EXPECT_EQ(field, c.input.size() > 255 ? QString(255, QChar(0x042F)) : c.shown);
        EXPECT_EQ(QByteArray::fromStdString(table.At(1, 1).NameBytes()), c.stored);
        EXPECT_EQ(shown, c.shown);
    }
}

// A move repaints only the cells it changed (the vacated one, the entered one, the old
// and new focus cells), never the whole board; a new game repaints the board once.
TEST_F(Windows, RepaintsOnlyWhatChanged) {
    BoardGrid* grid = form1->DrawGrid1;
    std::vector<QRegion> painted;
    grid->onPainted = [&painted](const QRegion& r) { painted.push_back(r); };
    auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    };
    auto cell = [](int c, int r) { return QRect(BoardGrid::Border + 31 * c, BoardGrid::Border + 31 * r, 30, 30); };

    G().SetStartMode(game::StartCorner);
    form1->r15->trigger();
    settle();
    painted.clear();
    G().NewGame();
    settle();
    ASSERT_EQ(painted.size(), 1u) << "one repaint for a new game";
    EXPECT_TRUE(painted[0].contains(QRect(BoardGrid::Border, BoardGrid::Border, 31 * 15 - 1, 31 * 15 - 1)));

    // Nothing on the board depends on the keyboard focus or on the window being active,
    // even under a desktop theme whose inactive colours differ from its active ones (Qt's
    // own palette here has them equal, and QWidget repaints only where they differ).
    QPalette themed = form1->palette();
    themed.setColor(QPalette::Inactive, QPalette::Window, QColor(0x70, 0x70, 0x70));
    themed.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x40, 0x40, 0x40));
    form1->setPalette(themed);
    ASSERT_FALSE(grid->palette().isEqual(QPalette::Active, QPalette::Inactive));
    settle();
    painted.clear();
    grid->clearFocus();
    settle();
    grid->setFocus();
    settle();
    {
        QWidget other;
        other.show();
        other.activateWindow();
        settle();
        ASSERT_FALSE(form1->isActiveWindow());
        form1->activateWindow();
        settle();
        ASSERT_TRUE(form1->isActiveWindow());
    }
    EXPECT_TRUE(painted.empty()) << "a focus or activation change repainted the board";

    std::vector<QRegion> status;
    form1->StatusBar1->onPainted = [&status](const QRegion& r) { status.push_back(r); };
    auto panel = [](int i) { return QRect(i * StatusBar::PanelWidth, 0, StatusBar::PanelWidth, StatusBar::Height); };

    struct Step { int col, row; Qt::MouseButton button; } steps[] = {
        {1, 2, Qt::LeftButton}, {3, 3, Qt::RightButton}, {9, 9, Qt::LeftButton}, {5, 4, Qt::LeftButton},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.col << "," << s.row);
        const QPoint knight(G().CurCol, G().CurRow);
        const QPoint focus(grid->currentCol(), grid->currentRow());
        const QString texts[2] = {form1->StatusBar1->panelText(0), form1->StatusBar1->panelText(1)};
        painted.clear();
        status.clear();
        Click(s.col, s.row, s.button);
        settle();
        // The status bar repaints the panels whose text changed, and nothing else.
        QRegion changed, shown;
        for (int i = 0; i < 2; ++i)
            if (form1->StatusBar1->panelText(i) != texts[i]) changed += panel(i);
        for (const QRegion& r : status) shown += r;
        EXPECT_EQ(shown, changed);
        QRegion allowed;
        for (QPoint c : {knight, focus, QPoint(s.col, s.row), QPoint(grid->currentCol(), grid->currentRow())})
            allowed += cell(c.x(), c.y());
        QRegion all;
        for (const QRegion& r : painted) all += r;
        ASSERT_FALSE(all.isEmpty());
        EXPECT_TRUE((all - allowed).isEmpty()) << "painted beyond the changed cells";
    }
    EXPECT_EQ(G().MovesMade, 3);  // (9, 9) was no move
}

namespace {

double Luminance(QColor c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The board's inner area, one pixel per pixel.
QImage BoardImage(BoardGrid* grid) {
    return grid->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(
        BoardGrid::Border, BoardGrid::Border, grid->width() - 2 * BoardGrid::Border,
        grid->height() - 2 * BoardGrid::Border);
}

// How many pixels of a cell's frame are not the pure blue they should be.
int FrameFaults(const QImage& board, int col, int row) {
    const int x = 31 * col, y = 31 * row;
    int faults = 0;
    for (int i = 0; i < 30; ++i)
        for (QPoint at : {QPoint(x + i, y), QPoint(x + i, y + 29), QPoint(x, y + i), QPoint(x + 29, y + i)})
            if (board.pixel(at) != qRgb(0, 0, 255)) ++faults;
    return faults;
}

}  // namespace

// On 15 × 15 the numbers reach three digits; drawn from the same corner as ever, they
// must still end inside their cells: every frame and every line intact after a tour.
TEST_F(Windows, ThreeDigitNumbersStayInsideTheirCells) {
    StartCorner(15);
    const auto tour = FindTour(15, {0, 0});
    ASSERT_EQ(tour.size(), 225u);
    for (std::size_t i = 1; i + 1 < tour.size(); ++i) Click(tour[i].Col, tour[i].Row);  // all but the last move
    ASSERT_EQ(G().MovesMade, 223);
    QApplication::processEvents();
    const QImage board = BoardImage(form1->DrawGrid1);
    int broken = 0;
    for (int col = 0; col < 15; ++col)
        for (int row = 0; row < 15; ++row)
            if ((col != G().CurCol || row != G().CurRow) && FrameFaults(board, col, row) > 0) ++broken;
    EXPECT_EQ(broken, 0) << "cells whose number ran over the frame";
    int lineFaults = 0;
    for (int k = 0; k < 14; ++k)
        for (int i = 0; i < board.height(); ++i) {
            if (board.pixel(31 * k + 30, i) != qRgb(192, 192, 192)) ++lineFaults;
            if (board.pixel(i, 31 * k + 30) != qRgb(192, 192, 192)) ++lineFaults;
        }
    EXPECT_EQ(lineFaults, 0) << "pixels of the grey lines drawn over";
    // And the numbers are there: navy ink in the cell numbered 223.
    const game::TCell last = tour[222];
    int ink = 0;
    for (int y = 6; y < 20; ++y)
        for (int x = 6; x < 29; ++x)
            if (board.pixel(31 * last.Col + x, 31 * last.Row + y) != qRgb(255, 255, 255)) ++ink;
    EXPECT_GT(ink, 20);
    const QString keep = qEnvironmentVariable("PRYGUNETS_SCREENSHOTS");
    if (!keep.isEmpty()) {
        form1->grab().save(keep + "/screenshot.png");
        const char* names[] = {"\xC0\xED\xFF", "\xCF\xE5\xF2\xFF", "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9"};
        for (int k = 0; k < 3; ++k) {
            table.At(6, k + 1).SetName(names[k]);
            table.At(6, k + 1).SetMoves(static_cast<std::uint16_t>(238 - 37 * k));
        }
        form2->FillGrids();
        form2->PageControl1()->setCurrentIndex(5);
        form2->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form2, WindowWaitMs));
        form2->grab().save(keep + "/records.png");
        form2->hide();
    }
}

// The records grid as the player sees it: a two-pixel sunken border, a flat header row,
// rows twenty pixels apart, the header and entries 1 to 8 whole, the moves column cut
// after 92 pixels, and "Движения" read whole from the cell's left.
TEST_F(Windows, RecordsGridAsDrawn) {
    table.At(1, 1).SetName(std::string(30, '\xD8'));  // "ШШШ…": wider than its column
    form2->FillGrids();
    form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form2, WindowWaitMs));
    QTableWidget* grid = form2->StringGrid(1);
    EXPECT_EQ(grid->frameWidth(), 2);
    EXPECT_EQ(grid->horizontalHeader()->height() + grid->viewport()->height(), 180);
    EXPECT_EQ(grid->viewport()->width(), 243);
    EXPECT_EQ(grid->horizontalHeader()->height(), 20);
    EXPECT_EQ(grid->rowViewportPosition(7) + grid->rowHeight(7), grid->viewport()->height()) << "entry 8 whole";
    EXPECT_GE(grid->rowViewportPosition(8), grid->viewport()->height()) << "nothing of entry 9";
    EXPECT_EQ(grid->viewport()->width() - grid->columnViewportPosition(1), 92);

    const QImage shot = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int inner = 2;
    const QRgb face = grid->palette().color(QPalette::Button).rgb();
    // The header row is flat: above its text, one colour from left to right.
    for (int x = inner; x < inner + 243; ++x) {
        if (x == inner + 150) continue;  // the line after column 0
        ASSERT_EQ(shot.pixel(x, inner + 1), face) << "x " << x;
    }
    // "Движения" starts at its cell's left and ends well inside the visible part.
    int first = -1, last = -1;
    for (int x = inner + 151; x < inner + 243; ++x)
        for (int y = inner + 3; y < inner + 18; ++y)
            if (Contrast(QColor(shot.pixel(x, y)), QColor(face)) > 3) {
                if (first < 0) first = x;
                last = x;
            }
    ASSERT_GE(first, 0) << "no header text in the moves column";
    EXPECT_LE(first - (inner + 151), 6) << "the header text starts at the cell's left";
    EXPECT_LT(last, inner + 243 - 4) << "the header text is cut";
    EXPECT_EQ(last - first + 1 <= QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance("Движения"), true);
    // The long name is cut at the column's edge, not ended with an ellipsis: its tall
    // letters reach the column's last pixels.
    int strokeColumns = 0;
    for (int x = inner + 146; x < inner + 150; ++x) {
        int rows = 0;
        for (int y = inner + 20; y < inner + 39; ++y)
            if (Contrast(QColor(shot.pixel(x, y)), grid->palette().color(QPalette::Base)) > 3) ++rows;
        if (rows >= 5) ++strokeColumns;
    }
    EXPECT_GT(strokeColumns, 0) << "the name ends in an ellipsis";
    form2->hide();
}

// A dark desktop palette leaves the board and the credits as they were drawn: white cells
// under navy numbers and blue frames, blue credits on the panel's light face.
TEST_F(Windows, DarkPaletteKeepsTheClassicBoard) {
    const QPalette saved = QApplication::palette();
    QPalette dark;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, QColor(42, 42, 42));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, Qt::white);
    QApplication::setPalette(dark);
    StartCorner(5);
    Click(1, 2);
    QApplication::processEvents();
    const QImage board = BoardImage(form1->DrawGrid1);
    EXPECT_EQ(board.pixel(31 * 2 + 15, 31 * 2 + 15), qRgb(255, 255, 255)) << "an empty cell";
    QColor darkest = Qt::white;
    for (int y = 6; y < 20; ++y)
        for (int x = 6; x < 20; ++x)
            if (Luminance(QColor(board.pixel(x, y))) < Luminance(darkest)) darkest = QColor(board.pixel(x, y));
    EXPECT_GE(Contrast(darkest, QColor(board.pixel(15, 25))), 4.5) << "the number 1 on its cell";
    EXPECT_GE(Contrast(QColor(board.pixel(31 * 2, 31 * 2 + 15)), QColor(board.pixel(31 * 2 + 15, 31 * 2 + 15))), 3.0)
        << "a frame on its cell";
    int drawn = 0;
    for (int y = 2; y < 28; ++y)
        for (int x = 2; x < 28; ++x)
            if (Luminance(QColor(board.pixel(31 + x, 62 + y))) < 0.3) ++drawn;
    EXPECT_GT(drawn, 30) << "the knight's dark lines on its white";

    ScrollingPanel* panel = about->SecretPanel1();
    panel->setActive(true);
    for (int i = 0; i < 60; ++i) panel->tick();
    const QImage credits = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor face(credits.pixel(3, 3));
    QColor ink = face;
    for (int y = 1; y < credits.height() - 1; ++y)
        for (int x = 1; x < credits.width() - 1; ++x)
            if (Contrast(QColor(credits.pixel(x, y)), face) > Contrast(ink, face)) ink = QColor(credits.pixel(x, y));
    EXPECT_GE(Contrast(ink, face), 4.5) << "the credits on their panel";
    EXPECT_GT(ink.blue(), ink.red() + 100) << "blue credits";
    panel->setActive(false);
    QApplication::setPalette(saved);
}


namespace {

QAccessibleInterface* CellInterface(BoardGrid* grid, int col, int row) {
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(grid);
    return board && board->tableInterface() ? board->tableInterface()->cellAt(row, col) : nullptr;
}

// What a screen reader's press does; it runs once control is back in the event loop.
bool PressByAction(BoardGrid* grid, int col, int row) {
    QAccessibleInterface* cell = CellInterface(grid, col, row);
    QAccessibleActionInterface* action = cell ? cell->actionInterface() : nullptr;
    if (!action || !action->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    action->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    return true;
}

}  // namespace

// A cell's press action is a left press and release on it: a move where a press moves,
// nothing elsewhere, the focus frame on the pressed cell, and no press left pending.
TEST_F(Windows, PressActionDoesWhatAPressDoes) {
    StartCorner(5);
    BoardGrid* grid = form1->DrawGrid1;
    struct Case {
        QPoint cell;
        int movesAfter;
        QPoint knightAfter;
    };
    const Case cases[] = {
        {{0, 0}, 0, {0, 0}},  // the knight's own cell
        {{3, 3}, 0, {0, 0}},  // no knight's move away
        {{1, 2}, 1, {1, 2}},  // a move
        {{0, 0}, 1, {1, 2}},  // numbered now
        {{3, 1}, 2, {3, 1}},  // right after a move: nothing is left pending
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PressByAction(grid, c.cell.x(), c.cell.y())) << "no press action";
        EXPECT_EQ(G().MovesMade, c.movesAfter) << c.cell.x() << "," << c.cell.y();
        EXPECT_EQ((QPoint(G().CurCol, G().CurRow)), c.knightAfter);
        EXPECT_EQ((QPoint(grid->currentCol(), grid->currentRow())), c.cell);
        EXPECT_FALSE(G().Busy);
    }
    // The knight's cell tells the counts as the status shows them; the others tell nothing more.
    EXPECT_EQ(CellInterface(grid, 3, 1)->text(QAccessible::Description),
              form1->StatusBar1->panelText(1) + ". " + form1->StatusBar1->panelText(0));
    EXPECT_TRUE(CellInterface(grid, 1, 2)->text(QAccessible::Description).isEmpty());
}

// A whole game by actions alone: its end message carries the final counts for a screen
// reader, a press under the message does nothing, and its record is a record like any other.
TEST_F(Windows, ActionsPlayAWholeGameToItsRecord) {
    StartCorner(5);
    const auto tour = FindTour(5, {0, 0});
    QString message, name, description;
    QPoint currentUnderMessage;
    driver.Then([&](QWidget* w) {
        message = Text(w);
        name = w->accessibleName();
        description = w->accessibleDescription();
        PressByAction(form1->DrawGrid1, 0, 0);  // the board sits under a modal window
        currentUnderMessage = QPoint(form1->DrawGrid1->currentCol(), form1->DrawGrid1->currentRow());
        PressOk(w);
    });
    driver.Then([](QWidget* w) { PressOk(w); });  // the name prompt: the unknown name
    QString shownName, shownMoves;
    driver.Then([&](QWidget* w) {
        shownName = form2->StringGrid(1)->item(0, 0)->text();
        shownMoves = form2->StringGrid(1)->item(0, 1)->text();
        QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
    });
    for (std::size_t i = 1; i < tour.size(); ++i)
        ASSERT_TRUE(PressByAction(form1->DrawGrid1, tour[i].Col, tour[i].Row));
    EXPECT_EQ(message, QStringLiteral("Вы заняли все поле! Бонус +4 движений!"));
    EXPECT_EQ(name, message);  // a reader that reads the description in place of the text still says it
    EXPECT_EQ(description, QStringLiteral("Сделано движений 24. Возможно вариантов 0"));
    EXPECT_EQ(currentUnderMessage, QPoint(tour.back().Col, tour.back().Row));
    EXPECT_EQ(shownName, QStringLiteral("Неизвестный"));
    EXPECT_EQ(shownMoves, QStringLiteral("28"));
    EXPECT_EQ(G().MovesMade, 0);
}
