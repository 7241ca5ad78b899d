// The real program in a real X server: real key and mouse events from xdotool, and
// the board read back from screenshots.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <random>

#ifndef PRYGUNETS_BINARY
#error "PRYGUNETS_BINARY must name the game's executable"
#endif
#ifndef KNIGHT2X_BMP
#error "KNIGHT2X_BMP must name the double-size knight picture"
#endif
#ifndef KNIGHT_BMP
#error "KNIGHT_BMP must name the knight picture"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// A UTF-8 locale, our own home and runtime folders, and the sanitizers' settings.
QProcessEnvironment GameEnvironment(const QString& home) {
    QProcessEnvironment env;
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    env.insert("HOME", home);
    QDir(home).mkpath("runtime");
    ::chmod(QFile::encodeName(home + "/runtime").constData(), 0700);
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    const QProcessEnvironment ours = QProcessEnvironment::systemEnvironment();
    for (const QString& key : ours.keys())
        if (key.startsWith("ASAN_") || key.startsWith("LSAN_") || key.startsWith("UBSAN_")) env.insert(key, ours.value(key));
    // In a sanitized build: stacks unwound through the toolkit, built without frame
    // pointers, so that a leak inside it can be told by its function's name; a dozen frames
    // keep the game quick enough for the burst of input.
    if (env.contains("ASAN_OPTIONS"))
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0:malloc_context_size=12");
    return env;
}

QProcessEnvironment ToolEnvironment() {
    QProcessEnvironment env;
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    return env;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class XSession : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString display;
    QProcess xvfb;
    QProcess weston;
    QProcess wm;
    QProcess game;
    QString window;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Where the package is built there is no display server: said, not failed.
        for (const char* tool : {"Xvfb", "xdotool", "xprop", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/local/bin", "/usr/bin", "/bin"}).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        // Xvfb picks a free display itself and says which once it is ready: a display
        // number free in this /tmp may still be taken in another (its socket is abstract too).
        xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", ScreenSize() + "x24", "-nolisten", "tcp",
                                             "-noreset"});
        if (xvfb.waitForStarted(5000)) {
            QByteArray said;
            const auto until = Clock::now() + std::chrono::seconds(20);
            while (Clock::now() < until && !said.contains('\n') && xvfb.state() == QProcess::Running) {
                xvfb.waitForReadyRead(100);
                said += xvfb.readAllStandardOutput();
            }
            if (said.contains('\n')) display = ":" + QString::fromLatin1(said.trimmed());
        }
        ASSERT_FALSE(display.isEmpty()) << "no Xvfb display could be started";

        // The game's environment is ours alone: none of the caller's locale, display or home.
        QProcessEnvironment env = GameEnvironment(dir.path());
        if (Wayland()) {
            StartWeston(env);
            if (IsSkipped() || HasFatalFailure()) return;
        } else if (WindowManager()) {
            StartOpenbox();
            if (IsSkipped() || HasFatalFailure()) return;
            env.insert("DISPLAY", display);
            env.insert("QT_QPA_PLATFORM", "xcb");
        } else {
            env.insert("DISPLAY", display);
            env.insert("QT_QPA_PLATFORM", "xcb");
        }
        if (!ScaleFactor().isEmpty()) env.insert(ScaleVariable(), ScaleFactor());
        Environment(env);
        BeforeStart();
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(dir.path());
        game.setProcessChannelMode(QProcess::SeparateChannels);
        game.start(QStringLiteral(PRYGUNETS_BINARY), Arguments());
        ASSERT_TRUE(game.waitForStarted(5000));
        if (Wayland()) return;  // no X window to look for: the test finds the board on screen
        // Found by its process, not by its title: an old-style title needs a UTF-8 locale to match.
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until && window.isEmpty()) {
            window = GameWindows().value(0);
            if (window.isEmpty()) QThread::msleep(100);
        }
        ASSERT_FALSE(window.isEmpty()) << "the game's window never appeared (the game "
                                       << (game.state() == QProcess::Running ? "still runs" : "has ended")
                                       << "; its visible windows by name: "
                                       << X({"search", "--onlyvisible", "--name", "."}).simplified().toStdString() << ")";
        X({"windowfocus", "--sync", window});
        Settle();
    }

    void TearDown() override {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished(5000);
        }
        const QByteArray errors = game.readAllStandardError();
        if (!errors.isEmpty()) std::fprintf(stderr, "%s", errors.constData());
        weston.terminate();
        if (weston.state() != QProcess::NotRunning && !weston.waitForFinished(5000)) weston.kill();
        wm.terminate();
        if (wm.state() != QProcess::NotRunning && !wm.waitForFinished(5000)) wm.kill();
        xvfb.terminate();
        if (!xvfb.waitForFinished(5000)) xvfb.kill();
    }

    // Weston on the Xvfb display, its output an X window at the screen's top-left.
    void StartWeston(QProcessEnvironment& env) {
        QProcessEnvironment westonEnv = ToolEnvironment();
        westonEnv.insert("DISPLAY", display);
        westonEnv.insert("HOME", dir.path());
        westonEnv.insert("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR"));
        weston.setProcessEnvironment(westonEnv);
        weston.setProcessChannelMode(QProcess::MergedChannels);
        const QString socket = QStringLiteral("wayland-prygunets");
        // Its output is 1000 × 740 logical pixels, its X window that times its scale.
        const int scale = WestonScale();
        if (QStandardPaths::findExecutable(QStringLiteral("weston"), {"/usr/local/bin", "/usr/bin", "/bin"}).isEmpty())
            GTEST_SKIP() << "weston is not installed";
        weston.start(QStringLiteral("weston"), {"--backend=x11-backend.so", "--use-pixman", "--idle-time=0",
                                                "--width=1000", "--height=740", "--scale=" + QString::number(scale),
                                                "--socket=" + socket});
        if (!weston.waitForStarted(5000)) GTEST_SKIP() << "weston could not be started: " << weston.errorString().toStdString();
        const QString path = env.value("XDG_RUNTIME_DIR") + "/" + socket;
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until && weston.state() == QProcess::Running && !QFile::exists(path)) QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(path)) << weston.readAll().toStdString();
        QThread::msleep(500);  // its shell's panel
        // Weston takes the pointer from the moment it enters its window: out, then in.
        X({"mousemove", "--sync", QString::number(1000 * scale + 15), QString::number(740 * scale + 20)});
        QThread::msleep(100);
        X({"mousemove", "--sync", "500", "400"});
        env.insert("WAYLAND_DISPLAY", socket);
        env.insert("QT_QPA_PLATFORM", "wayland");
    }

    // A real window manager on the display: frames, title bars, the work area.
    void StartOpenbox() {
        QProcessEnvironment env = ToolEnvironment();
        env.insert("DISPLAY", display);
        env.insert("HOME", dir.path());
        wm.setProcessEnvironment(env);
        wm.setProcessChannelMode(QProcess::MergedChannels);
        wm.start(QStringLiteral("openbox"), {"--sm-disable"});
        if (!wm.waitForStarted(5000)) GTEST_SKIP() << "openbox could not be started: " << wm.errorString().toStdString();
        // Ready once it has claimed the screen: the root window names it as the window manager.
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until && wm.state() == QProcess::Running &&
               !Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
            QThread::msleep(100);
        if (wm.state() != QProcess::Running) GTEST_SKIP() << "openbox ended: " << wm.readAll().toStdString();
        ASSERT_TRUE(Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id")) << "openbox never took the screen";
    }

    // A tool of the X display, its standard output.
    QString Tool(const QString& program, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = ToolEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString X(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = ToolEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Waits for the game to end, expects it to have ended well, and returns its records file.
    QByteArray EndedCleanly(const QString& records = QStringLiteral("records.gph")) {
        EXPECT_TRUE(game.waitForFinished(10000)) << "the game did not end";
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 0);
        QFile f(dir.filePath(records));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    virtual QString ScaleFactor() const { return {}; }
    virtual QString ScaleVariable() const { return QStringLiteral("QT_SCALE_FACTOR"); }
    virtual QString ScreenSize() const { return QStringLiteral("1024x768"); }
    virtual bool Wayland() const { return false; }
    virtual int WestonScale() const { return 1; }
    virtual bool WindowManager() const { return false; }
    virtual void BeforeStart() {}
    virtual void Environment(QProcessEnvironment&) {}
    virtual QStringList Arguments() const { return {}; }

    // The game's visible windows, the main one first.
    QStringList GameWindows() {
        return X({"search", "--onlyvisible", "--pid", QString::number(game.processId())})
            .split('\n', Qt::SkipEmptyParts);
    }
    bool WaitForWindows(int count) {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until) {
            if (GameWindows().size() >= count) return true;
            QThread::msleep(100);
        }
        return false;
    }
    // Waits until what was sent has been handled: a moment, then until the game, the X server
    // and the compositor or window manager have all been asleep for a few looks in a row. On
    // a busy machine they may still be working, or waiting for a core, long after the moment.
    void Settle() {
        QThread::msleep(400);
        const auto until = Clock::now() + std::chrono::seconds(30);
        for (int quiet = 0; quiet < 3 && Clock::now() < until; QThread::msleep(25))
            quiet = Asleep(game) && Asleep(xvfb) && Asleep(weston) && Asleep(wm) ? quiet + 1 : 0;
    }
    // No thread of the process runnable or in an uninterruptible wait (a process that is not
    // running counts as asleep).
    static bool Asleep(const QProcess& p) {
        if (p.state() != QProcess::Running) return true;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(p.processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + "/" + task + "/stat");
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray line = stat.readAll();
            // "pid (name) state …": the name may hold spaces and parentheses.
            const qsizetype close = line.lastIndexOf(')');
            if (close < 0 || close + 2 >= line.size()) continue;
            const char state = line[close + 2];
            if (state == 'R' || state == 'D') return false;
        }
        return true;
    }

    Geometry WindowGeometry() {
        Geometry g;
        for (const QString& line : X({"getwindowgeometry", "--shell", window}).split('\n')) {
            const QStringList kv = line.split('=');
            if (kv.size() != 2) continue;
            const int v = kv[1].toInt();
            if (kv[0] == "X") g.x = v;
            if (kv[0] == "Y") g.y = v;
            if (kv[0] == "WIDTH") g.width = v;
            if (kv[0] == "HEIGHT") g.height = v;
        }
        return g;
    }

    QImage Screenshot() {
        const QString file = dir.filePath("shot.png");
        QProcess p;
        QProcessEnvironment env = ToolEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("import"), {"-window", "root", file});
        p.waitForFinished(20000);
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    void ClickAt(int x, int y, int button = 1) {
        X({"mousemove", "--sync", QString::number(x), QString::number(y)});
        X({"click", QString::number(button)});
        Settle();
    }
    void Key(const QString& key) {
        X({"key", key});
        Settle();
    }

    // The board's inner area starts 4 pixels in (grid at x 2, border 2), times the scale;
    // its top is found from cell (1, 0)'s blue frame below the menu bar. Returns the top-left.
    std::optional<QPoint> FindBoard(const QImage& shot, const Geometry& g, int scale = 1);
};

bool IsBlue(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 255; }
bool IsLine(QRgb c) { return qRed(c) == 192 && qGreen(c) == 192 && qBlue(c) == 192; }
// Across the board's second row of cells, from the second cell on: every frame edge and
// every line between cells is `scale` pixels wide. `corner` is the board's inner top-left.
void ExpectLinesOfOneWidth(const QImage& shot, QPoint corner, int scale) {
    const int y = corner.y() + 31 * scale + 15 * scale;
    QList<int> blue, grey;
    int run = 0;
    QRgb kind = 0;
    for (int x = corner.x() + 31 * scale; x < corner.x() + (31 * 5 - 1) * scale; ++x) {
        const QRgb c = shot.pixel(x, y);
        if (c == kind) {
            ++run;
            continue;
        }
        if (IsBlue(kind)) blue << run;
        if (IsLine(kind)) grey << run;
        kind = c;
        run = 1;
    }
    if (IsBlue(kind)) blue << run;
    EXPECT_EQ(blue, QList<int>(8, scale)) << "two frame edges in each of four cells";
    EXPECT_EQ(grey, QList<int>(3, scale)) << "three lines between four cells";
}

bool IsNavyInk(QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) > 90 && qBlue(c) < 170; }

// The share, in percent, of the knight picture's drawn (non-white) pixels that the
// cell shows exactly; the edge is left out, where the focus frame may lie.
int KnightMatch(const QImage& shot, QPoint cell, const QImage& knight) {
    int drawn = 0;
    int same = 0;
    const int edge = knight.width() / 30;
    for (int y = edge; y < knight.height() - edge; ++y) {
        for (int x = edge; x < knight.width() - edge; ++x) {
            if (knight.pixel(x, y) == qRgb(255, 255, 255)) continue;
            ++drawn;
            if (shot.pixel(cell.x() + x, cell.y() + y) == knight.pixel(x, y)) ++same;
        }
    }
    return drawn ? same * 100 / drawn : 0;
}

}  // namespace

std::optional<QPoint> XSession::FindBoard(const QImage& shot, const Geometry& g, int scale) {
    const int left = g.x + 4 * scale;
    for (int y = g.y; y < g.y + 100 * scale; ++y)
        if (IsBlue(shot.pixel(left + (31 + 15) * scale, y))) return QPoint(left, y);
    return std::nullopt;
}

TEST_F(XSession, PlaysWithRealInput) {
    const QImage knight = QImage(QStringLiteral(KNIGHT_BMP)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(knight.size(), QSize(30, 30));

    // Corner start, then a new game: the knight stands on (0, 0).
    Key("9");
    Key("space");
    Geometry g = WindowGeometry();
    EXPECT_EQ(g.width, 400);

    QImage shot = Screenshot();
    ASSERT_FALSE(shot.isNull());
    const auto board = FindBoard(shot, g);
    ASSERT_TRUE(board) << "no board frame found";
    const int left = board->x();
    const int top = board->y();
    const int menuBar = top - 2 - g.y;
    EXPECT_EQ(g.height - menuBar, 179) << "client height below the menu bar";
    auto cell = [&](int c, int r) { return QPoint(left + 31 * c, top + 31 * r); };

    // Frames on the cells' outermost pixels, light-grey lines between them, white inside.
    for (QPoint at : {cell(1, 0), cell(4, 4), cell(2, 3)}) {
        EXPECT_TRUE(IsBlue(shot.pixel(at + QPoint(0, 10))));
        EXPECT_TRUE(IsBlue(shot.pixel(at + QPoint(29, 10))));
        EXPECT_TRUE(IsBlue(shot.pixel(at + QPoint(10, 29))));
        EXPECT_EQ(shot.pixel(at + QPoint(15, 15)), qRgb(255, 255, 255));
    }
    EXPECT_TRUE(IsLine(shot.pixel(cell(1, 0) + QPoint(30, 10))));
    EXPECT_TRUE(IsLine(shot.pixel(cell(1, 1) + QPoint(10, -1))));
    EXPECT_GT(KnightMatch(shot, cell(0, 0), knight), 95);

    // A real left click on (1, 2) moves the knight there and numbers (0, 0) with 1.
    ClickAt(cell(1, 2).x() + 15, cell(1, 2).y() + 15);
    shot = Screenshot();
    EXPECT_GT(KnightMatch(shot, cell(1, 2), knight), 95);
    EXPECT_LT(KnightMatch(shot, cell(0, 0), knight), 10);
    int ink = 0;
    for (int y = 6; y < 20; ++y)
        for (int x = 6; x < 20; ++x)
            if (IsNavyInk(shot.pixel(cell(0, 0) + QPoint(x, y)))) ++ink;
    EXPECT_GT(ink, 8) << "the number 1 in navy near the cell's corner";

    // A right click makes a move too: (1, 2) -> (3, 3).
    ClickAt(cell(3, 3).x() + 15, cell(3, 3).y() + 15, 3);
    shot = Screenshot();
    EXPECT_GT(KnightMatch(shot, cell(3, 3), knight), 95);

    // 6 picks 15 × 15: the window grows to the right and downwards from the same corner,
    // and is moved up just as far as needed to end at the screen's bottom edge.
    Key("6");
    const Geometry big = WindowGeometry();
    EXPECT_EQ(big.width, 472);
    EXPECT_EQ(big.height - menuBar, 489);
    EXPECT_EQ(big.x, g.x);
    ASSERT_GT(g.y + big.height, 768) << "the centred window would run off the screen";
    EXPECT_EQ(big.y + big.height, 768);

    // Shift+1 and the keypad's 1 do nothing; 1 goes back to 5 × 5.
    Key("shift+1");
    Key("KP_1");
    EXPECT_EQ(WindowGeometry().width, 472);
    Key("1");
    EXPECT_EQ(WindowGeometry().width, 400);

    // Docks match the window to its desktop entry by its class.
    QProcess xprop;
    QProcessEnvironment xenv = ToolEnvironment();
    xenv.insert("DISPLAY", display);
    xprop.setProcessEnvironment(xenv);
    xprop.start("xprop", {"-id", window, "WM_CLASS"});
    xprop.waitForFinished(10000);
    QFile entry(QStringLiteral(DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString wmClass = QString::fromUtf8(entry.readAll()).section("StartupWMClass=", 1).section('\n', 0, 0);
    EXPECT_EQ(QString::fromUtf8(xprop.readAllStandardOutput()).trimmed(),
              QStringLiteral("WM_CLASS(STRING) = \"%1\", \"%1\"").arg(wmClass));

    // Escape closes the game, which saves the records where it was started.
    Key("Escape");
    EXPECT_EQ(EndedCleanly().size(), 2040);
}

// A few thousand presses and releases of mixed buttons, presses without releases and
// keys held down: the game neither crashes nor scores beyond the rules, and still answers.
TEST_F(XSession, SurvivesABurstOfInput) {
    const Geometry g = WindowGeometry();
    const auto board = FindBoard(Screenshot(), g);
    ASSERT_TRUE(board);
    std::mt19937 rng(42);
    int presses = 0;
    for (int batch = 0; batch < 10; ++batch) {
        QStringList args;
        for (int i = 0; i < 300; ++i) {
            const int x = board->x() - 10 + static_cast<int>(rng() % 180);
            // Over the board and around it, but not on the menu bar, whose Exit would end the run.
            const int y = board->y() - 1 + static_cast<int>(rng() % 180);
            const QString button = QString::number(1 + rng() % 3);
            args << "mousemove" << QString::number(x) << QString::number(y) << "mousedown" << button;
            ++presses;
            if (rng() % 6 != 0) args << "mouseup" << button;  // now and then no release
        }
        args << "mouseup" << "1" << "mouseup" << "2" << "mouseup" << "3";
        // Return answers the end-of-game windows that the presses may have opened.
        args << "key" << "Return" << "key" << "Return" << "key" << "Return";
        X(args);
        // A key held down for a while, then the dialogs answered again.
        X({"keydown", batch % 2 ? "space" : "Return"});
        QThread::msleep(150);
        X({"keyup", batch % 2 ? "space" : "Return", "key", "Return", "key", "Return", "key", "Return"});
        ASSERT_EQ(game.state(), QProcess::Running) << "after batch " << batch;
    }
    std::printf("sent %d presses\n", presses);

    // Still answering: dialogs closed, 6 resizes the window.
    for (int i = 0; i < 4; ++i) Key("Return");
    X({"windowfocus", "--sync", window});
    Key("6");
    EXPECT_EQ(WindowGeometry().width, 472);

    // Escape closes whatever is open, and finally the game; the records stay within the rules.
    for (int i = 0; i < 10 && game.state() == QProcess::Running; ++i) {
        X({"windowfocus", window});
        Key("Escape");
    }
    const QByteArray bytes = EndedCleanly();
    ASSERT_EQ(bytes.size(), 2040);
    int played = 0;
    for (int s = 0; s < 6; ++s) {
        const int n = 5 + 2 * s;
        int previous = 0xFFFF;
        for (int k = 0; k < 10; ++k) {
            const int at = s * 340 + k * 34;
            const int moves = static_cast<unsigned char>(bytes[at + 32]) | (static_cast<unsigned char>(bytes[at + 33]) << 8);
            EXPECT_LE(moves, n * n - 1 + n - 1) << "size " << n << " entry " << k + 1;
            EXPECT_LE(moves, previous) << "size " << n << " entry " << k + 1;
            EXPECT_LE(static_cast<unsigned char>(bytes[at]), 30);
            previous = moves;
            if (moves > 0) ++played;
        }
    }
    std::printf("%d scores recorded during the burst\n", played);
}

// "Неизвестный" in Windows-1251, the name a cancelled prompt records.
const QByteArray Unknown("\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9");

// A session ending or a kill from outside ends the game as Exit does: whatever dialog is
// open is closed as Cancel (or OK) would close it, the finished game is recorded, exit 0.
TEST_F(XSession, SignalsEndTheGameAsExitDoes) {
    // From the corner, (1,2) (3,1) (2,3) (0,4) leaves the knight no move: 4 moves, a record.
    Key("9");
    Key("space");
    const auto board = FindBoard(Screenshot(), WindowGeometry());
    ASSERT_TRUE(board);
    for (QPoint c : {QPoint(1, 2), QPoint(3, 1), QPoint(2, 3), QPoint(0, 4)})
        ClickAt(board->x() + 31 * c.x() + 15, board->y() + 31 * c.y() + 15);
    ASSERT_TRUE(WaitForWindows(2)) << "no end-of-game message";
    Key("Return");  // the message; the name prompt follows
    ASSERT_TRUE(WaitForWindows(2)) << "no name prompt";
    Key("BackSpace");  // typed but never confirmed: the prompt is closed as Cancel
    ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
    const QByteArray bytes = EndedCleanly();
    ASSERT_EQ(bytes.size(), 2040);
    EXPECT_EQ(bytes.mid(0, 12), char(Unknown.size()) + Unknown);
    EXPECT_EQ(static_cast<unsigned char>(bytes[32]) | (static_cast<unsigned char>(bytes[33]) << 8), 4);
}

// Two games started over one folder, each finishing a game with a record: the second
// one's saves keep the first one's record, and the file ends with both.
TEST_F(XSession, TwoGamesOverOneFileKeepBothRecords) {
    QProcess second;
    second.setProcessEnvironment(game.processEnvironment());
    second.setWorkingDirectory(dir.path());
    second.start(QStringLiteral(PRYGUNETS_BINARY), Arguments());
    ASSERT_TRUE(second.waitForStarted(5000));
    auto windowsOf = [&](const QProcess& p) {
        return X({"search", "--onlyvisible", "--pid", QString::number(p.processId())}).split('\n', Qt::SkipEmptyParts);
    };
    auto waitFor = [&](const QProcess& p, int count) {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until && windowsOf(p).size() < count) QThread::msleep(100);
        return windowsOf(p).size() >= count;
    };
    ASSERT_TRUE(waitFor(second, 1)) << "the second game's window never appeared";
    const QString first = window, other = windowsOf(second).value(0);
    X({"windowmove", "--sync", first, "0", "0"});
    X({"windowmove", "--sync", other, "500", "0"});
    Settle();

    // From the corner, (1,2) (3,1) (2,3) (0,4) leaves the knight no move: 4 moves, a record.
    auto play = [&](const QString& w, const QProcess& p, const char* name) {
        window = w;
        X({"windowfocus", "--sync", w});
        Key("9");
        Key("space");
        const auto board = FindBoard(Screenshot(), WindowGeometry());
        ASSERT_TRUE(board) << name << ": no board found";
        for (QPoint c : {QPoint(1, 2), QPoint(3, 1), QPoint(2, 3), QPoint(0, 4)})
            ClickAt(board->x() + 31 * c.x() + 15, board->y() + 31 * c.y() + 15);
        ASSERT_TRUE(waitFor(p, 2)) << name << ": no end-of-game message";
        Key("Return");
        ASSERT_TRUE(waitFor(p, 2)) << name << ": no name prompt";
        X({"type", "--delay", "50", name});
        Key("Return");
        ASSERT_TRUE(waitFor(p, 2)) << name << ": no records window";
        Key("Return");
    };
    play(first, game, "Alpha");
    ASSERT_FALSE(HasFatalFailure());
    play(other, second, "Bravo");
    ASSERT_FALSE(HasFatalFailure());
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray bytes = EndedCleanly();
    ASSERT_EQ(bytes.size(), 2040);
    EXPECT_EQ(bytes.mid(0, 6), QByteArray("\x05" "Alpha"));
    EXPECT_EQ(bytes.mid(34, 6), QByteArray("\x05" "Bravo"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[32]), 4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[34 + 32]), 4);
}

// A save that fails on the way out is reported on standard error: nobody may be there to
// close a message box. The records file here has no write bit, so every save fails.
class XSessionReadOnlyRecords : public XSession {
protected:
    void BeforeStart() override {
        QFile f(dir.filePath("records.gph"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2040, '\x01'));
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), 0444);
    }
    void EndOnSignal(int sig) {
        Key("ctrl+r");  // the records window over the board: its showing's save fails too
        ASSERT_TRUE(WaitForWindows(3)) << "records window and its failure message";
        ::kill(static_cast<pid_t>(game.processId()), sig);
        ASSERT_TRUE(game.waitForFinished(10000)) << "a message box is waiting for somebody";
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(game.readAllStandardError()).contains("Не могу записать рекорды"));
        QFile f(dir.filePath("records.gph"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(2040, '\x01'));
    }
};

TEST_F(XSessionReadOnlyRecords, FailedSaveOnHangUpGoesToStandardError) { EndOnSignal(SIGHUP); }
TEST_F(XSessionReadOnlyRecords, FailedSaveOnInterruptGoesToStandardError) { EndOnSignal(SIGINT); }

// The game as a native Wayland client of Weston, whose title bars are the toolkit's own.
class WaylandSession : public XSession {
protected:
    bool Wayland() const override { return true; }
    // The client's log of requests and events, in a file: the game must never wait for
    // somebody to read it from a pipe.
    QString LogFile() const { return dir.filePath("wayland.log"); }
    QByteArray Log() {
        QFile f(LogFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void BeforeStart() override { game.setStandardErrorFile(LogFile()); }
    void TearDown() override {
        XSession::TearDown();
        // What is not the log itself: the toolkit's warnings, a sanitizer's report.
        for (const QByteArray& line : Log().split('\n'))
            if (!line.startsWith('[') && !line.trimmed().isEmpty()) std::fprintf(stderr, "%s\n", line.constData());
    }
    // The client's requests on standard error, to read its app id from.
    void Environment(QProcessEnvironment& env) override {
        env.insert("WAYLAND_DEBUG", "client");
    }

    // The top-left of the board's inner area, wherever the compositor put the window: the
    // corner inside the board's sunken border (grey 128, then 64, each `scale` wide), which
    // nothing covers.
    std::optional<QPoint> Board(const QImage& shot, int scale = 1) {
        auto grey = [&](int x, int y, int v) { return shot.pixel(x, y) == qRgb(v, v, v); };
        const int s = scale;
        for (int y = 2 * s; y + 40 * s < shot.height(); ++y)
            for (int x = 2 * s; x + 40 * s < shot.width(); ++x)
                if (grey(x - 1, y + 5 * s, 64) && grey(x - 1 - s, y + 5 * s, 128) && grey(x + 5 * s, y - 1, 64) &&
                    grey(x + 5 * s, y - 1 - s, 128) && !grey(x, y, 64))
                    return QPoint(x, y);
        return std::nullopt;
    }
    std::optional<QPoint> WaitForBoard(int scale = 1) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            if (const auto b = Board(Screenshot(), scale)) return b;
            QThread::msleep(200);
        }
        return std::nullopt;
    }
    // The title bar's maximize button, from the board: Qt 6.4's title bar has 18-pixel
    // buttons 5 apart, the close button 8 from the right edge; the surface is the 400-pixel
    // client with 3 pixels of frame each side, the board 4 pixels into the client.
    static QPoint MaximizeButton(QPoint board, int surfaceWidth) {
        const int surfaceLeft = board.x() - 4 - 3;
        return {surfaceLeft + surfaceWidth - 8 - 18 - 5 - 9, board.y() - 34};
    }
};

// Fixed-size windows get maximize buttons on Wayland, and the compositor configures a
// maximized window to the output's size, which it must then have: one that draws at its
// own size is a protocol error that ends the game. Pressed again and again, with moves in
// between, the button leaves the main window and the About window as they were.
TEST_F(WaylandSession, MaximizeLeavesFixedSizeWindowsAsTheyAre) {
    auto board = WaitForBoard();
    ASSERT_TRUE(board) << "the game never showed its board";
    // The compositor matches the window to its desktop entry by the app id.
    QByteArray requests = Log();
    const int at = requests.indexOf("set_app_id(");
    EXPECT_EQ(requests.mid(at, requests.indexOf(')', at) - at + 1), QByteArray("set_app_id(\"org.example.prygunets\")"));
    ClickAt(board->x() + 50, board->y() + 165);  // on the status bar: the window takes the keyboard
    Key("9");
    Key("space");
    board = Board(Screenshot());
    ASSERT_TRUE(board);
    const QPoint normal = *board;
    // Weston draws the pointer into the screenshots: it is moved off the board after a click.
    auto away = [&] {
        X({"mousemove", "--sync", QString::number(normal.x() + 300), QString::number(normal.y() + 100)});
        Settle();
    };
    away();
    // Right of the 406-pixel surface: the desktop, unless the window grew over it.
    const QPoint outside = normal + QPoint(420, 60);
    const QRgb desktop = Screenshot().pixel(outside);

    // A knight's tour from the corner, one move after each press.
    const QPoint tour[] = {{1, 2}, {3, 3}, {4, 1}, {2, 0}, {0, 1}, {2, 2}, {4, 3}, {3, 1}};
    int press = 0;
    for (QPoint cell : tour) {
        ++press;
        const QPoint button = MaximizeButton(normal, 406);
        ClickAt(button.x(), button.y());
        QThread::msleep(300);
        ASSERT_EQ(game.state(), QProcess::Running) << "press " << press << " ended the game";
        away();
        QImage shot = Screenshot();
        EXPECT_EQ(Board(shot), normal) << "press " << press << ": the board moved";
        EXPECT_EQ(shot.pixel(outside), desktop) << "press " << press << ": the window grew";
        ClickAt(normal.x() + 31 * cell.x() + 15, normal.y() + 31 * cell.y() + 15);
        away();
        ASSERT_EQ(game.state(), QProcess::Running) << "the move after press " << press << " ended the game";
    }
    QImage shot = Screenshot();
    EXPECT_GT(KnightMatch(shot, normal + QPoint(31 * 3, 31 * 1),
                          QImage(QStringLiteral(KNIGHT_BMP)).convertToFormat(QImage::Format_RGB32)),
              95)
        << "every move was made";

    // The About window: found where the compositor put it, as what changed on the screen;
    // opened again until it stands clear of the main window.
    const QImage before = shot;
    std::optional<QRect> about;
    QImage shown;
    for (int attempt = 0; attempt < 8 && !about; ++attempt) {
        Key("ctrl+a");
        QThread::msleep(500);
        shown = Screenshot();
        QRect changed;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != before.pixel(x, y) &&
                    !QRect(normal.x() - 8, normal.y() - 60, 410, 250).contains(x, y))
                    changed |= QRect(x, y, 1, 1);
        // Its whole surface: 258 × 164 inside the toolkit's frame.
        if (changed.size() == QSize(258 + 6, 164 + 33)) {
            about = changed;
        } else {
            Key("Return");
            QThread::msleep(300);
        }
    }
    if (!about) {
        std::printf("the About window never stood clear of the main window: its title bar was not tried\n");
    } else {
        std::printf("the About window at %d,%d\n", about->x(), about->y());
        const QPoint button(about->right() + 1 - 8 - 18 - 5 - 9, about->top() + 15);
        for (int i = 0; i < 3; ++i) {
            ClickAt(button.x(), button.y());
            QThread::msleep(300);
            ASSERT_EQ(game.state(), QProcess::Running) << "a press on the About window's maximize ended the game";
        }
        X({"mousemove", "--sync", QString::number(about->left() - 5), QString::number(about->top() - 5)});
        Settle();
        const QImage pressed = Screenshot();
        // The picture and the button where they were; the desktop beside the window as it was.
        const QRect picture(about->left() + 3 + 4, about->top() + 33 + 4, 80, 120);
        EXPECT_TRUE(pressed.copy(picture) == shown.copy(picture)) << "the About window kept its place";
        const QPoint beside = about->bottomRight() + QPoint(12, 12);
        EXPECT_EQ(pressed.pixel(beside), before.pixel(beside)) << "the About window did not grow";
        // Its minimize button: xdg-shell has no way to ask a minimized window back, and the
        // main window waits for this one, so the game shows it again at once.
        const QPoint minimize = button - QPoint(23, 0);
        ClickAt(minimize.x(), minimize.y());
        QThread::msleep(500);
        ASSERT_EQ(game.state(), QProcess::Running);
        EXPECT_TRUE(Log().contains("set_minimized()")) << "the button was not pressed";
    }
    Key("Return");  // closes the About window, which has the keyboard again

    // Every window pinned to its size again: the last size hints it sent are equal.
    requests = Log();
    EXPECT_FALSE(requests.contains("error")) << "a protocol error";
    QMap<QByteArray, QByteArray> minimum, maximum;
    for (const QByteArray& line : requests.split('\n')) {
        // "xdg_toplevel@12.…" in libwayland before 1.23, "xdg_toplevel#12.…" from 1.23 on.
        int m = line.indexOf("-> xdg_toplevel@");
        if (m < 0) m = line.indexOf("-> xdg_toplevel#");
        if (m < 0) continue;
        const QByteArray rest = line.mid(m + 3);
        const QByteArray object = rest.left(rest.indexOf('.'));
        if (rest.contains(".set_min_size(")) minimum[object] = rest.mid(rest.indexOf('('));
        if (rest.contains(".set_max_size(")) maximum[object] = rest.mid(rest.indexOf('('));
    }
    EXPECT_FALSE(minimum.isEmpty());
    for (auto it = minimum.cbegin(); it != minimum.cend(); ++it)
        EXPECT_EQ(it.value(), maximum.value(it.key())) << it.key().toStdString() << ": minimum and maximum size";

    // Weston gives the keyboard back to no window once a dialog is gone: a click does.
    ClickAt(normal.x() + 50, normal.y() + 165);
    Key("Escape");
    EXPECT_EQ(EndedCleanly().size(), 2040);
}

// A maximize pressed on the game's title bar while another client's window is active.
// Weston activates the game on the press, and its configure saying so (a normal one)
// can arrive after the title bar has asked to maximize and before the maximized one: the
// window must take the maximized size when it comes, then be normal again. The press
// changes nothing; the game goes on.
TEST_F(WaylandSession, MaximizePressedWhileAnotherWindowIsActive) {
    auto board = WaitForBoard();
    ASSERT_TRUE(board) << "the game never showed its board";
    ClickAt(board->x() + 50, board->y() + 165);  // on the status bar: the window takes the keyboard
    Key("9");  // the knight starts in the corner
    Key("space");
    board = Board(Screenshot());
    ASSERT_TRUE(board);
    const QPoint normal = *board;
    const QPoint button = MaximizeButton(normal, 406);
    const QRect frame(normal.x() - 8, normal.y() - 60, 410, 250);  // the surface and its frame
    auto away = [&] {
        X({"mousemove", "--sync", QString::number(normal.x() + 300), QString::number(normal.y() + 100)});
        Settle();
    };
    away();
    const QImage before = Screenshot();

    // Another client's window, made active by being mapped: a small one that Weston puts
    // where it likes, started again until it covers neither the game's title bar nor its
    // board.
    QProcess other;
    QProcessEnvironment env = ToolEnvironment();
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("WAYLAND_DISPLAY", QStringLiteral("wayland-prygunets"));
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::MergedChannels);
    std::optional<QRect> otherWindow;
    for (int attempt = 0; attempt < 8 && !otherWindow; ++attempt) {
        other.start(QStringLiteral("weston-simple-shm"), {});
        if (!other.waitForStarted(5000)) GTEST_SKIP() << "weston-simple-shm could not be started";
        QThread::msleep(700);
        const QImage shot = Screenshot();
        QRect changed;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != before.pixel(x, y) && !frame.contains(x, y)) changed |= QRect(x, y, 1, 1);
        // (The game's own title bar changes as it loses the keyboard: only what lies
        // outside it counts, and the other window must not reach up to it.)
        if (!changed.isEmpty() && !changed.adjusted(-1, -1, 1, 1).intersects(frame)) {
            std::printf("the other window at %d,%d, attempt %d\n", changed.x(), changed.y(), attempt + 1);
            otherWindow = changed;
        } else {
            other.kill();
            other.waitForFinished(5000);
        }
    }
    if (!otherWindow) GTEST_SKIP() << "the other window never stood clear of the game's";
    const QPoint onOther = otherWindow->center();
    const QPoint tour[] = {{1, 2}, {3, 3}, {4, 1}};
    int press = 0;
    for (QPoint cell : tour) {
        ++press;
        ClickAt(onOther.x(), onOther.y());  // the other window active again
        QThread::msleep(200);
        // Let go at once: the title bar asks to maximize before Weston's word that the
        // window is active (sent on the press) has arrived.
        ClickAt(button.x(), button.y());
        QThread::msleep(500);
        ASSERT_EQ(game.state(), QProcess::Running) << "press " << press << " ended the game";
        away();
        const QImage shot = Screenshot();
        EXPECT_EQ(Board(shot), normal) << "press " << press << ": the board moved";
        const QPoint beside = normal + QPoint(420, 60);
        if (!otherWindow->contains(beside)) {
            EXPECT_EQ(shot.pixel(beside), before.pixel(beside)) << "press " << press << ": the window grew";
        }
        ClickAt(normal.x() + 31 * cell.x() + 15, normal.y() + 31 * cell.y() + 15);
        away();
        ASSERT_EQ(game.state(), QProcess::Running) << "the move after press " << press << " ended the game";
    }
    EXPECT_GT(KnightMatch(Screenshot(), normal + QPoint(31 * 4, 31 * 1),
                          QImage(QStringLiteral(KNIGHT_BMP)).convertToFormat(QImage::Format_RGB32)),
              95)
        << "every move was made";
    EXPECT_FALSE(Log().contains("error")) << "a protocol error";
    other.kill();
    other.waitForFinished(5000);
    ClickAt(normal.x() + 50, normal.y() + 165);
    Key("Escape");
    EXPECT_EQ(EndedCleanly().size(), 2040);
}

// Started as the desktop entry starts it, the game keeps its records in the user's data
// folder, made on the first save, and leaves the current folder alone.
class XSessionUserData : public XSession {
protected:
    QStringList Arguments() const override { return {"--user-data"}; }
    void Environment(QProcessEnvironment& env) override { env.insert("XDG_DATA_HOME", dir.filePath("data")); }
};

TEST_F(XSessionUserData, RecordsGoToTheDataFolder) {
    ASSERT_FALSE(QFile::exists(dir.filePath("data")));
    Key("Escape");
    EXPECT_EQ(EndedCleanly("data/prygunets/records.gph").size(), 2040);
    EXPECT_FALSE(QFile::exists(dir.filePath("records.gph")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("data/prygunets")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the data folder is the user's own";
}

// A scale factor asked for, and the whole scale the game rounds it to. Asked for by the
// whole application's factor, a screen's factor, or the screen's own DPI (Xft.dpi).
struct Scale {
    const char* asked;
    int drawn;
    const char* variable = "QT_SCALE_FACTOR";
};
void PrintTo(const Scale& s, std::ostream* os) { *os << s.variable << "=" << s.asked; }

class XSessionScaled : public XSession, public ::testing::WithParamInterface<Scale> {
protected:
    bool Dpi() const { return QByteArray(GetParam().variable) == "Xft.dpi"; }
    QString ScaleFactor() const override { return Dpi() ? QString() : QString::fromLatin1(GetParam().asked); }
    QString ScaleVariable() const override { return QString::fromLatin1(GetParam().variable); }
    void BeforeStart() override {
        // The desktop's own setting, as xrdb leaves it on the root window.
        if (Dpi())
            Tool("xprop", {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                           QStringLiteral("Xft.dpi:\t%1\n").arg(GetParam().asked)});
    }
};

// The game draws at whole scales only, so that every frame and line has one width; at
// a scale of 2 the layout doubles exactly and the knight is the double-size rendering,
// pixel for pixel, not the small one blown up.
TEST_P(XSessionScaled, DrawsAtAWholeScale) {
    const int scale = GetParam().drawn;
    const QImage big = QImage(QStringLiteral(KNIGHT2X_BMP)).convertToFormat(QImage::Format_RGB32);
    const QImage small = QImage(QStringLiteral(KNIGHT_BMP)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(big.size(), QSize(60, 60));
    Key("9");
    Key("space");
    const Geometry g = WindowGeometry();
    EXPECT_EQ(g.width, 400 * scale);
    QImage shot = Screenshot();
    const auto board = FindBoard(shot, g, scale);
    ASSERT_TRUE(board) << "no board frame found";
    const int menuBar = board->y() - 2 * scale - g.y;
    EXPECT_EQ(g.height - menuBar, 179 * scale) << "client height below the menu bar";
    const QPoint corner = *board;
    if (scale == 2) {
        const int asBig = KnightMatch(shot, corner, big);
        EXPECT_GT(asBig, 95);
        EXPECT_LT(KnightMatch(shot, corner, small.scaled(60, 60)), asBig - 5) << "drawn from the small picture";
    } else {
        EXPECT_GT(KnightMatch(shot, corner, small), 95);
    }
    ExpectLinesOfOneWidth(shot, corner, scale);
    const QString keep = qEnvironmentVariable("PRYGUNETS_SCREENSHOT");
    if (!keep.isEmpty()) shot.copy(g.x, g.y, g.width, g.height).save(keep);
}

INSTANTIATE_TEST_SUITE_P(Factors, XSessionScaled,
                         ::testing::Values(Scale{"1.25", 1}, Scale{"1.5", 2}, Scale{"2", 2},
                                           Scale{"1.5", 2, "QT_SCREEN_SCALE_FACTORS"}, Scale{"144", 2, "Xft.dpi"}),
                         [](const auto& info) {
                             const QString by = QString::fromLatin1(info.param.variable) == "QT_SCALE_FACTOR"
                                                    ? QStringLiteral("asked_")
                                                    : QString::fromLatin1(info.param.variable).toLower() + "_";
                             QString name = by + QString::fromLatin1(info.param.asked);
                             return name.replace('.', '_').toStdString();
                         });

// A start says nothing on standard error, where a desktop's session log collects it, and
// a rounding policy of the user's own neither brings a toolkit warning nor undoes the
// rounding: the screen's 1.5 (144 DPI) is still drawn at 2.
class XSessionQuietStart : public XSession {
protected:
    void Environment(QProcessEnvironment& env) override { env.insert("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough"); }
    void BeforeStart() override {
        Tool("xprop", {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", "Xft.dpi:\t144\n"});
    }
};

TEST_F(XSessionQuietStart, NothingOnStandardError) {
    EXPECT_EQ(WindowGeometry().width, 800) << "not drawn at a whole scale";
    ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
    EXPECT_EQ(EndedCleanly().size(), 2040);
    EXPECT_EQ(game.readAllStandardError().toStdString(), "");
}

// On Wayland: Weston's output at a scale of its own, as on a HiDPI screen, or a factor
// asked for on top of Weston's; the game draws at a whole scale there too.
class WaylandScaled : public WaylandSession, public ::testing::WithParamInterface<Scale> {
protected:
    bool Output() const { return QByteArray(GetParam().variable) == "output"; }
    int WestonScale() const override { return Output() ? QByteArray(GetParam().asked).toInt() : 1; }
    QString ScaleFactor() const override { return Output() ? QString() : QString::fromLatin1(GetParam().asked); }
    QString ScaleVariable() const override { return QString::fromLatin1(GetParam().variable); }
    QString ScreenSize() const override { return QStringLiteral("2048x1536"); }
};

TEST_P(WaylandScaled, DrawsAtAWholeScale) {
    const int scale = GetParam().drawn;
    auto board = WaitForBoard(scale);
    ASSERT_TRUE(board) << "the game never showed its board at a scale of " << scale;
    ClickAt(board->x() + 50 * scale, board->y() + 165 * scale);  // the status bar: the keyboard
    Key("9");
    Key("space");
    X({"mousemove", "--sync", "5", "5"});  // Weston draws the pointer into the screenshots
    Settle();
    const QImage shot = Screenshot();
    board = Board(shot, scale);
    ASSERT_TRUE(board) << "the board is gone after a new game";
    const QImage big = QImage(QStringLiteral(KNIGHT2X_BMP)).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(KnightMatch(shot, *board, big), 95) << "the knight in the corner, drawn at the double size";
    ExpectLinesOfOneWidth(shot, *board, scale);
    EXPECT_FALSE(Log().contains("error")) << "a protocol error";
    Key("Escape");
    EXPECT_EQ(EndedCleanly().size(), 2040);
}

INSTANTIATE_TEST_SUITE_P(Factors, WaylandScaled,
                         ::testing::Values(Scale{"2", 2, "output"}, Scale{"1.5", 2},
                                           Scale{"1.5", 2, "QT_SCREEN_SCALE_FACTORS"}),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.variable).toLower() + "_" +
                                            QString::fromLatin1(info.param.asked);
                             return name.replace('.', '_').toStdString();
                         });

// Under a real window manager: openbox draws the frames and keeps the work area.
class XSessionOpenbox : public XSession {
protected:
    bool WindowManager() const override { return true; }

    QString Property(const QString& window, const QString& name) { return Tool("xprop", {"-id", window, name}); }
    // The frame the window manager drew around a window: left, right, top, bottom.
    QList<int> FrameExtents(const QString& window) {
        QList<int> extents;
        for (const QString& v : Property(window, "_NET_FRAME_EXTENTS").section('=', 1).split(',', Qt::SkipEmptyParts))
            extents << v.trimmed().toInt();
        return extents.size() == 4 ? extents : QList<int>{0, 0, 0, 0};
    }
    // The game's windows besides the main one, once `count` windows are up.
    QString OtherWindow(int count) {
        EXPECT_TRUE(WaitForWindows(count));
        for (const QString& w : GameWindows())
            if (w != window) return w;
        return {};
    }
};

// Fixed-size windows offer neither maximize nor resize; the main window can be
// minimized, and a minimized dialog takes its main window with it.
TEST_F(XSessionOpenbox, FixedSizeWindowsOfferNeitherMaximizeNorResize) {
    auto offers = [&](const QString& w) { return Property(w, "_NET_WM_ALLOWED_ACTIONS"); };
    const QString main = offers(window);
    EXPECT_TRUE(main.contains("_NET_WM_ACTION_MINIMIZE")) << main.toStdString();
    EXPECT_TRUE(main.contains("_NET_WM_ACTION_CLOSE")) << main.toStdString();
    // Several sizes of the icon for docks and task switchers, not one blown up.
    // It comes once the first frame is up.
    QString icon = Property(window, "_NET_WM_ICON");
    for (const auto until = Clock::now() + std::chrono::seconds(30);
         !icon.contains(QLatin1String("Icon (")) && Clock::now() < until; icon = Property(window, "_NET_WM_ICON"))
        QThread::msleep(100);
    for (const char* size : {"16 x 16", "32 x 32", "48 x 48", "64 x 64", "128 x 128"})
        EXPECT_TRUE(icon.contains(QStringLiteral("Icon (%1)").arg(size))) << size;

    Key("ctrl+a");
    const QString aboutWindow = OtherWindow(2);
    ASSERT_FALSE(aboutWindow.isEmpty()) << "the About window never opened";
    const QString about = offers(aboutWindow);
    Key("Return");
    Key("ctrl+r");
    const QString recordsWindow = OtherWindow(2);
    ASSERT_FALSE(recordsWindow.isEmpty()) << "the records window never opened";
    const QString records = offers(recordsWindow);

    // The records window minimized: the main window goes with it.
    X({"windowminimize", "--sync", recordsWindow});
    Settle();
    EXPECT_TRUE(Property(window, "WM_STATE").contains("Iconic")) << Property(window, "WM_STATE").toStdString();
    ASSERT_EQ(game.state(), QProcess::Running);
    X({"windowactivate", "--sync", recordsWindow});
    Settle();
    Key("Return");

    // A game's end: its message, then the name prompt. From the corner, (1,2) (3,1) (2,3)
    // (0,4) leaves the knight no move.
    X({"windowactivate", "--sync", window});
    Settle();
    Key("9");
    Key("space");
    const auto board = FindBoard(Screenshot(), WindowGeometry());
    ASSERT_TRUE(board) << "no board frame found";
    for (QPoint c : {QPoint(1, 2), QPoint(3, 1), QPoint(2, 3), QPoint(0, 4)})
        ClickAt(board->x() + 31 * c.x() + 15, board->y() + 31 * c.y() + 15);
    const QString messageWindow = OtherWindow(2);
    ASSERT_FALSE(messageWindow.isEmpty()) << "no end-of-game message";
    const QString message = offers(messageWindow);
    Key("Return");
    QThread::msleep(300);
    const QString promptWindow = OtherWindow(2);
    ASSERT_FALSE(promptWindow.isEmpty()) << "no name prompt";
    EXPECT_NE(promptWindow, messageWindow);
    const QString prompt = offers(promptWindow);
    for (const QString* offered : {&main, &about, &records, &message, &prompt}) {
        EXPECT_FALSE(offered->contains("MAXIMIZE")) << offered->toStdString();
        EXPECT_FALSE(offered->contains("_NET_WM_ACTION_RESIZE")) << offered->toStdString();
    }
    EXPECT_EQ(game.state(), QProcess::Running);
}

// A board size and the screen it is chosen on, and where the window stood before.
struct Fit {
    const char* screen;
    bool fromCorner;  // moved to the bottom-right corner first, or where it was centred
};
void PrintTo(const Fit& f, std::ostream* os) { *os << f.screen << (f.fromCorner ? " from the corner" : ""); }

class XSessionOpenboxScreen : public XSessionOpenbox, public ::testing::WithParamInterface<Fit> {
protected:
    QString ScreenSize() const override { return QString::fromLatin1(GetParam().screen); }
};

// Choosing 15 × 15 keeps the whole frame on the screen where it fits, moved left or up as
// little as needed; where it cannot fit, its top-left corner and title bar stay on it.
TEST_P(XSessionOpenboxScreen, LargestBoardStaysOnTheScreen) {
    const QStringList wh = QString::fromLatin1(GetParam().screen).split('x');
    const QRect screen(0, 0, wh[0].toInt(), wh[1].toInt());
    // The client window where it stands on the root window, and the frame around it.
    auto frame = [&] {
        const QString info = Tool("xwininfo", {"-id", window});
        auto value = [&](const char* key) { return info.section(key, 1).section('\n', 0, 0).trimmed().toInt(); };
        const QList<int> e = FrameExtents(window);
        return QRect(value("Absolute upper-left X:") - e[0], value("Absolute upper-left Y:") - e[2],
                     value("Width:") + e[0] + e[1], value("Height:") + e[2] + e[3]);
    };
    if (GetParam().fromCorner) {
        // openbox places the frame's top-left where it is asked to.
        const QRect f = frame();
        X({"windowmove", "--sync", window, QString::number(screen.width() - f.width()),
           QString::number(screen.height() - f.height())});
        Settle();
    }
    const QRect before = frame();
    ASSERT_TRUE(screen.contains(before)) << before.x() << "," << before.y() << " " << before.width() << "x" << before.height();
    Key("6");
    const QRect after = frame();
    EXPECT_EQ(WindowGeometry().width, 472);
    if (after.height() <= screen.height()) {
        EXPECT_TRUE(screen.contains(after)) << after.x() << "," << after.y() << " " << after.width() << "x"
                                            << after.height();
        // As little as needed: an edge it was pushed from is the screen's own.
        if (after.y() != before.y()) {
            EXPECT_EQ(after.bottom(), screen.bottom());
        }
        if (after.x() != before.x()) {
            EXPECT_EQ(after.right(), screen.right());
        }
    } else {
        EXPECT_EQ(after.topLeft().y(), 0) << "the title bar at the screen's top";
        EXPECT_GE(after.x(), 0);
        EXPECT_LE(after.right(), screen.right());
    }
    Key("Escape");
    EXPECT_EQ(EndedCleanly().size(), 2040);
}

INSTANTIATE_TEST_SUITE_P(Screens, XSessionOpenboxScreen,
                         ::testing::Values(Fit{"1024x768", false}, Fit{"1024x768", true}, Fit{"800x600", false},
                                           Fit{"800x600", true}, Fit{"640x480", false}),
                         [](const auto& info) {
                             return std::string(info.param.screen) + (info.param.fromCorner ? "_from_corner" : "");
                         });

// With no display at all, the options that need none are answered, never by a signal.
TEST(WithoutADisplay, HelpVersionAndUnknownOptions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* option;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {"--help", 0, "--user-data", ""},
        {"--help-all", 0, "--platform <platformName[:options]>", ""},
        {"--version", 0, "prygunets 1.0", ""},
        {"--bogus", 1, "", "Unknown option 'bogus'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        QProcess p;
        QProcessEnvironment env = GameEnvironment(dir.path());
        env.remove("XDG_RUNTIME_DIR");
        p.setProcessEnvironment(env);  // no DISPLAY, no WAYLAND_DISPLAY
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(PRYGUNETS_BINARY), {c.option});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.out))) << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.err))) << err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(out.startsWith("Usage: prygunets") || out.startsWith("prygunets ")) << out.toStdString();
        }
    }
}
