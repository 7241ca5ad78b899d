// How the windows meet the desktop, on the offscreen platform: the command line, the
// scale factors, the icon, the menu as a screen reader reads it, the window kept on its
// screen, fixed-size windows that the compositor maximizes all the same, and modal
// windows shown again after a compositor took them away.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "about_window.h"
#include "byte_path.h"
#include "command_line.h"
#include "dialogs.h"
#include "fixed_size_windows.h"
#include "game_icon.h"
#include "game_windows.h"
#include "main_window.h"
#include "modal_windows.h"
#include "records_window.h"
#include "scaling.h"
#include "startup.h"

namespace {

struct Line {
    std::vector<const char*> args;
    std::optional<int> exitCode;
    const char* out;  // a part of what is printed on standard output
    const char* err;  // the whole of what is printed on standard error
    bool userData;
};

}  // namespace

// Help, the version and a mistyped option are answered before any display is needed;
// the toolkit's own options pass, their values not taken for options of ours.
TEST(CommandLineTest, OursAndTheToolkits) {
    const Line cases[] = {
        {{}, std::nullopt, "", "", false},
        {{"--user-data"}, std::nullopt, "", "", true},
        {{"--help"}, 0, "--user-data", "", false},
        {{"-h"}, 0, " [options]", "", false},
        {{"--help-all"}, 0, "--platform <platformName[:options]>", "", false},
        {{"--version"}, 0, "prygunets 1.0\n", "", false},
        {{"-v"}, 0, "prygunets 1.0\n", "", false},
        {{"--bogus"}, 1, "", "prygunets: Unknown option 'bogus'.\n", false},
        {{"-platform", "offscreen", "-bogus"}, 1, "", "prygunets: Unknown option 'bogus'.\n", false},
        {{"-platform", "xcb", "-style", "fusion", "-reverse", "-title", "--user-data", "--user-data"},
         std::nullopt, "", "", true},
        {{"-style=fusion", "-geometry", "100x100+5+5", "-display", ":7", "-qwindowtitle", "x", "-session", "s",
          "-stylesheet", "a.qss", "-platformtheme", "gtk3", "-widgetcount", "-nograb", "-sync"},
         std::nullopt, "", "", false},
        {{"-title"}, 1, "", "prygunets: Missing value after '-title'.\n", false},
    };
    for (const Line& c : cases) {
        std::vector<const char*> argv{"prygunets"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* a : argv) shown += std::string(a) + ' ';
        SCOPED_TRACE(shown);
        const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_NE(line.out.find(c.out), std::string::npos) << line.out;
        if (!*c.out) {
            EXPECT_EQ(line.out, "");
        }
        EXPECT_EQ(line.err, c.err);
        EXPECT_EQ(line.userData, c.userData);
    }
    // The toolkit's options are accepted but listed only by --help-all.
    const char* help[] = {"prygunets", "--help"};
    EXPECT_EQ(ParseCommandLine(2, help).out.find("platform"), std::string::npos);
}

// Every factor the user may ask for becomes a whole one, per screen as for the whole
// application, and the screen's own scale is rounded too.
TEST(ScalingTest, FactorsBecomeWhole) {
    struct Case {
        const char *global, *screens, *wantGlobal, *wantScreens;
    } cases[] = {
        {"1.5", nullptr, "2", nullptr},
        {"1.25", "1.5", "1", "2"},
        {nullptr, "1.25;2.6;3", nullptr, "1;3;3"},
        {nullptr, "DP-1=1.5;HDMI-1=0.4", nullptr, "DP-1=2;HDMI-1=1"},
        {nullptr, "screen0=2", nullptr, "screen0=2"},
    };
    const QByteArray keepGlobal = qgetenv("QT_SCALE_FACTOR"), keepScreens = qgetenv("QT_SCREEN_SCALE_FACTORS");
    const bool hadGlobal = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const bool hadScreens = qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.global ? c.global : "-") + " / " + (c.screens ? c.screens : "-"));
        c.global ? qputenv("QT_SCALE_FACTOR", c.global) : qunsetenv("QT_SCALE_FACTOR");
        c.screens ? qputenv("QT_SCREEN_SCALE_FACTORS", c.screens) : qunsetenv("QT_SCREEN_SCALE_FACTORS");
        qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
        PrepareScaling();
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), c.wantGlobal != nullptr);
        if (c.wantGlobal) {
            EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray(c.wantGlobal));
        }
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"), c.wantScreens != nullptr);
        if (c.wantScreens) {
            EXPECT_EQ(qgetenv("QT_SCREEN_SCALE_FACTORS"), QByteArray(c.wantScreens));
        }
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR_ROUNDING_POLICY"));
        EXPECT_EQ(QGuiApplication::highDpiScaleFactorRoundingPolicy(), Qt::HighDpiScaleFactorRoundingPolicy::Round);
    }
    hadGlobal ? qputenv("QT_SCALE_FACTOR", keepGlobal) : qunsetenv("QT_SCALE_FACTOR");
    hadScreens ? qputenv("QT_SCREEN_SCALE_FACTORS", keepScreens) : qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

// Docks and task switchers pick the size they show; none is a small one blown up, and
// each is, pixel for pixel, the theme's picture of that size that the package installs.
TEST(IconTest, EverySizeOfTheTheme) {
    const QIcon icon = GameIcon();
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    for (QSize s : sizes) {
        const QImage shown = icon.pixmap(s).toImage().convertToFormat(QImage::Format_ARGB32);
        const QString file = QStringLiteral(PRYGUNETS_ICON_DIR "/icon-%1.png").arg(s.width());
        const QImage themes = QImage(file).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(themes.isNull()) << file.toStdString();
        EXPECT_EQ(shown, themes) << s.width();
    }
}

namespace {

struct Desktop : ::testing::Test, WindowsUnderTest {
    void SetUp() override {
        FixedSizeWindows::Install();
        ASSERT_TRUE(MakeWindows(false));
        form2->SetReportToStandardError(true);
    }
    void TearDown() override {
        if (form1) form1->hide();
    }
};

// Lets the platform answer: the offscreen one resizes a maximized window to the screen,
// as a compositor does, and reports the state back.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

}  // namespace

// A screen reader reads the command's caption as its name and the shortcut as its key
// binding; on screen the bar shows both, as it did when the shortcut was in the caption.
TEST_F(Desktop, MenuBarCommandNamedWithoutItsShortcut) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form1->menuBar());
    ASSERT_TRUE(bar);
    QStringList names;
    for (int i = 0; i < bar->childCount(); ++i) names << bar->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{"Игра", "Опции", "О программе"}));
    QAccessibleInterface* about1 = bar->child(2);
    EXPECT_EQ(about1->text(QAccessible::Accelerator), QStringLiteral("Ctrl+A"));
    for (QAction* item : form1->findChildren<QAction*>())
        EXPECT_FALSE(item->text().contains('\t')) << item->text().toStdString();

    // Drawn as a bar whose caption still holds the shortcut.
    QMenuBar reference;
    reference.setFont(form1->menuBar()->font());
    for (QAction* a : form1->menuBar()->actions()) reference.addAction(a->text() + (a == form1->About1 ? "\tCtrl+A" : ""));
    reference.resize(form1->menuBar()->size());
    const QRect ours = form1->menuBar()->actionGeometry(form1->About1);
    EXPECT_EQ(ours, reference.actionGeometry(reference.actions()[2]));
    EXPECT_GT(ours.width(), form1->menuBar()->fontMetrics().horizontalAdvance("О программе Ctrl"));
    const auto pixels = [&](QWidget* bar) { return bar->grab(ours).toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_TRUE(pixels(form1->menuBar()) == pixels(&reference));
}

// A new board size never leaves the window running off its screen: it moves left or up
// as little as needed, and where it cannot fit its top-left corner stays on the screen.
TEST_F(Desktop, NewBoardSizeKeepsTheWindowOnItsScreen) {
    const QRect area = form1->screen()->availableGeometry();
    ASSERT_GE(area.height(), 528) << "a 15 x 15 window fits the offscreen screen";
    struct Case {
        QPoint from;
        QAction* TForm1::*item;
    } cases[] = {{{area.right() - 410, area.bottom() - 210}, &TForm1::r15},
                 {{area.left() + 10, area.bottom() - 300}, &TForm1::r13},
                 {{area.left() + 20, area.top() + 30}, &TForm1::r15}};
    for (const Case& c : cases) {
        form1->r5->trigger();
        form1->move(c.from);
        Settle();
        const QPoint before = form1->frameGeometry().topLeft();
        (form1.get()->*c.item)->trigger();
        Settle();
        const QRect frame = form1->frameGeometry();
        SCOPED_TRACE(testing::Message() << "from " << before.x() << "," << before.y());
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // As little as needed: the frame touches the edge it was pushed from, or did not move.
        if (frame.x() != before.x()) {
            EXPECT_EQ(frame.right(), area.right());
        }
        if (frame.y() != before.y()) {
            EXPECT_EQ(frame.bottom(), area.bottom());
        }
        EXPECT_LE(frame.x(), before.x());
        EXPECT_LE(frame.y(), before.y());
    }
}

// A window centred on its main window the first time stays on the screen, frame and all,
// where the main window stands at an edge; elsewhere it is centred as ever.
TEST_F(Desktop, WindowCentredOnTheMainOneStaysOnTheScreen) {
    const QRect area = form1->screen()->availableGeometry();
    const QSize mainFrame = form1->frameGeometry().size();
    struct Case {
        const char* where;
        QPoint mainAt;
        bool centred;
    } cases[] = {{"bottom right", {area.right() + 1 - mainFrame.width(), area.bottom() + 1 - mainFrame.height()}, false},
                 {"top left", {area.left(), area.top()}, false},
                 {"middle", {area.center().x() - 200, area.center().y() - 115}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        form1->move(c.mainAt);
        Settle();
        auto* records = new TForm2(table, form1.get(), B(dir.filePath("records.gph")));
        records->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(records, WindowWaitMs));
        const QRect main = form1->frameGeometry(), frame = records->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        if (c.centred) {
            EXPECT_EQ(frame.left(), main.left() + (main.width() - records->width()) / 2);
            EXPECT_EQ(frame.top(), main.top() + (main.height() - records->height()) / 2);
        }
        records->hide();
        delete records;
    }
}

// Fixed-size windows that the platform maximizes or puts to full screen anyway take that
// size only until they have asked to be normal again, then are pinned to their own size.
TEST_F(Desktop, FixedSizeWindowsReturnFromEveryLargeState) {
    QMessageBox box(form1.get());
    box.setText(QStringLiteral("Игра окончена"));
    QWidget* windows[] = {form1.get(), about, form2, &box};
    for (QWidget* w : windows) {
        SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
        if (w != form1.get()) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w, WindowWaitMs));
        }
        const QSize own = w->size();
        ASSERT_EQ(w->minimumSize(), w->maximumSize());
        for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen, Qt::WindowMaximized}) {
            w->windowHandle()->setWindowStates(state);
            Settle();
            EXPECT_EQ(w->windowHandle()->windowStates(), Qt::WindowNoState) << state;
            EXPECT_EQ(w->windowState(), Qt::WindowNoState) << state;
            EXPECT_EQ(w->size(), own) << state;
            EXPECT_EQ(w->minimumSize(), own) << state;
            EXPECT_EQ(w->maximumSize(), own) << state;
        }
        if (w != form1.get()) w->hide();
    }
    // The main window fits a board chosen while it was maximized once it is back.
    form1->windowHandle()->setWindowStates(Qt::WindowMaximized);
    form1->r9->trigger();
    Settle();
    EXPECT_EQ(form1->windowState(), Qt::WindowNoState);
    EXPECT_EQ(form1->Client->size(), TForm1::FittedClientSize(9, 9));
    EXPECT_EQ(form1->size(), form1->minimumSize());
    EXPECT_EQ(form1->size(), form1->maximumSize());
}

// A modal window shown again (as after a minimize that xdg-shell cannot undo) is the same
// window run on by the same Exec: it is modal again, no longer minimized, and once it is
// closed nothing is left blocked. Only the modal window on top is shown again.
TEST_F(Desktop, ModalWindowShownAgainRunsOnTillClosed) {
    QDialog notRun(form1.get());
    notRun.setModal(true);
    notRun.show();
    EXPECT_FALSE(modal::ShowAgain(notRun)) << "a window not run by Exec";
    EXPECT_TRUE(notRun.isVisible());
    notRun.hide();

    QMessageBox box(form1.get());
    box.setStandardButtons(QMessageBox::Ok);
    int shown = 0;
    bool underBox = true, modalAgain = false, notMinimized = false;
    auto step = [&](auto&& then) { QTimer::singleShot(20, form1.get(), then); };
    auto showAgain = [&] {
        ++shown;
        box.windowHandle()->setWindowStates(Qt::WindowMinimized);
        EXPECT_TRUE(modal::ShowAgain(box));
    };
    step([&] {
        // A window over the box: the box is not the one on top.
        QDialog over(&box);
        QTimer::singleShot(20, &over, [&] {
            underBox = modal::ShowAgain(box);
            over.accept();
        });
        modal::Exec(over);
        showAgain();
        step([&] {
            showAgain();
            step([&] {
                modalAgain = box.isVisible() && QGuiApplication::modalWindow() == box.windowHandle();
                notMinimized = !(box.windowHandle()->windowStates() & Qt::WindowMinimized) &&
                               !(box.windowState() & Qt::WindowMinimized);
                box.button(QMessageBox::Ok)->click();
            });
        });
    });
    EXPECT_EQ(modal::Exec(box), QMessageBox::Ok);
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(underBox) << "shown again while another modal window was over it";
    EXPECT_TRUE(modalAgain);
    EXPECT_TRUE(notMinimized);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "left blocking the main window";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(modal::ShowAgain(box)) << "closed";
}
