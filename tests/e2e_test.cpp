// The real program in a real X server: real key and mouse events from xdotool, and
// the board read back from screenshots.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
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
    QProcess game;
    bool printWaylandLog = true;
    QString window;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Xvfb picks a free display itself and says which once it is ready: a display
        // number free in this /tmp may still be taken in another (its socket is abstract too).
        xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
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
            ASSERT_FALSE(HasFatalFailure());
        } else {
            env.insert("DISPLAY", display);
            env.insert("QT_QPA_PLATFORM", "xcb");
        }
        if (!ScaleFactor().isEmpty()) env.insert("QT_SCALE_FACTOR", ScaleFactor());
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
        ASSERT_FALSE(window.isEmpty()) << "the game's window never appeared";
        X({"windowfocus", "--sync", window});
        Settle();
    }

    void TearDown() override {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished(5000);
        }
        QByteArray errors = game.readAllStandardError();
        if (!printWaylandLog) {
            // Only what is not the client's log of Wayland requests and events.
            QByteArray rest;
            for (const QByteArray& line : errors.split('\n'))
                if (!line.startsWith('[') && !line.trimmed().isEmpty()) rest += line + '\n';
            errors = rest;
        }
        if (!errors.isEmpty()) std::fprintf(stderr, "%s", errors.constData());
        weston.terminate();
        if (weston.state() != QProcess::NotRunning && !weston.waitForFinished(5000)) weston.kill();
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
        weston.start(QStringLiteral("weston"), {"--backend=x11-backend.so", "--use-pixman", "--idle-time=0",
                                                "--width=1000", "--height=740", "--socket=" + socket});
        ASSERT_TRUE(weston.waitForStarted(5000)) << "weston did not start";
        const QString path = env.value("XDG_RUNTIME_DIR") + "/" + socket;
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until && weston.state() == QProcess::Running && !QFile::exists(path)) QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(path)) << weston.readAll().toStdString();
        QThread::msleep(500);  // its shell's panel
        // Weston takes the pointer from the moment it enters its window: out, then in.
        X({"mousemove", "--sync", "1015", "760"});
        QThread::msleep(100);
        X({"mousemove", "--sync", "500", "400"});
        env.insert("WAYLAND_DISPLAY", socket);
        env.insert("QT_QPA_PLATFORM", "wayland");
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
    virtual bool Wayland() const { return false; }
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
    void Settle() { QThread::msleep(400); }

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

    // 6 picks 15 × 15: the window grows to the right and downwards from the same corner.
    Key("6");
    const Geometry big = WindowGeometry();
    EXPECT_EQ(big.width, 472);
    EXPECT_EQ(big.height - menuBar, 489);
    EXPECT_EQ(big.x, g.x);
    EXPECT_EQ(big.y, g.y);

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
    // The client's requests on standard error, to read its app id from.
    void Environment(QProcessEnvironment& env) override {
        env.insert("WAYLAND_DEBUG", "client");
    }

    // The top-left of the board's inner area, wherever the compositor put the window: the
    // corner inside the board's sunken border (grey 128, then 64), which nothing covers.
    std::optional<QPoint> Board(const QImage& shot) {
        auto grey = [&](int x, int y, int v) { return shot.pixel(x, y) == qRgb(v, v, v); };
        for (int y = 2; y + 40 < shot.height(); ++y)
            for (int x = 2; x + 40 < shot.width(); ++x)
                if (grey(x - 1, y + 5, 64) && grey(x - 2, y + 5, 128) && grey(x + 5, y - 1, 64) &&
                    grey(x + 5, y - 2, 128) && !grey(x, y, 64))
                    return QPoint(x, y);
        return std::nullopt;
    }
    std::optional<QPoint> WaitForBoard() {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            if (const auto b = Board(Screenshot())) return b;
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

// Fixed-size windows get a maximize button on Wayland; pressing it must neither end the
// game (the compositor closes a client whose surface does not fill the maximized size)
// nor stop it: the game goes on maximized, and again once restored.
TEST_F(WaylandSession, MaximizeAndRestoreKeepTheGameRunning) {
    auto board = WaitForBoard();
    ASSERT_TRUE(board) << "the game never showed its board";
    // The compositor matches the window to its desktop entry by the app id.
    QByteArray requests;
    game.setReadChannel(QProcess::StandardError);
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until && !requests.contains("set_app_id(")) {
        game.waitForReadyRead(200);
        requests += game.readAllStandardError();
    }
    const int at = requests.indexOf("set_app_id(");
    EXPECT_EQ(requests.mid(at, requests.indexOf(')', at) - at + 1), QByteArray("set_app_id(\"org.example.prygunets\")"));
    printWaylandLog = false;  // the rest of the client's log is of no interest
    ClickAt(board->x() + 50, board->y() + 165);  // on the status bar: the window takes the keyboard
    Key("9");
    Key("space");
    board = Board(Screenshot());
    ASSERT_TRUE(board);
    const QPoint normal = *board;

    ClickAt(MaximizeButton(normal, 406).x(), MaximizeButton(normal, 406).y());
    QThread::msleep(500);
    ASSERT_EQ(game.state(), QProcess::Running) << "the compositor closed the game";
    board = Board(Screenshot());
    ASSERT_TRUE(board) << "no board after maximizing";
    EXPECT_LT(board->x(), 20) << "maximized: the window at the output's left";
    ASSERT_EQ(game.state(), QProcess::Running);

    // A move on the maximized window: (0, 0) -> (1, 2) numbers the corner.
    // Weston draws the pointer into the screenshots: it is moved off the board after a click.
    auto playAt = [&](QPoint b, QPoint cell) {
        ClickAt(b.x() + 31 * cell.x() + 15, b.y() + 31 * cell.y() + 15);
        X({"mousemove", "--sync", QString::number(b.x() + 300), QString::number(b.y() + 100)});
        Settle();
    };
    playAt(*board, {1, 2});
    QImage shot = Screenshot();
    ASSERT_EQ(game.state(), QProcess::Running) << "a repaint of the maximized window ended the game";
    int ink = 0;
    for (int y = 6; y < 20; ++y)
        for (int x = 6; x < 20; ++x)
            if (IsNavyInk(shot.pixel(*board + QPoint(x, y)))) ++ink;
    EXPECT_GT(ink, 8) << "the move numbered the corner";
    // Another board size while maximized: the window keeps the compositor's size.
    Key("6");
    QThread::msleep(300);
    ASSERT_EQ(game.state(), QProcess::Running) << "a new board size on the maximized window ended the game";
    Key("9");
    Key("space");

    // Restore: the same button, now at the output's right edge.
    ClickAt(MaximizeButton(*board, 1000).x(), MaximizeButton(*board, 1000).y());
    QThread::msleep(500);
    ASSERT_EQ(game.state(), QProcess::Running) << "restoring ended the game";
    board = Board(Screenshot());
    ASSERT_TRUE(board) << "no board after restoring";
    EXPECT_GT(board->x(), 20) << "restored: the window back to its own size";
    // Fitted to the 15 × 15 board: the first row's last frame, then the border's light edge.
    // (The window keeps its top-left corner, so its bottom may lie below the output's.)
    shot = Screenshot();
    EXPECT_TRUE(IsBlue(shot.pixel(*board + QPoint(31 * 14 + 29, 10))));
    EXPECT_EQ(shot.pixel(*board + QPoint(31 * 15, 10)), qRgb(255, 255, 255));
    playAt(*board, {1, 2});  // a new game from the corner: (0, 0) -> (1, 2)
    playAt(*board, {3, 3});  // (1, 2) -> (3, 3)
    ASSERT_EQ(game.state(), QProcess::Running);
    EXPECT_GT(KnightMatch(Screenshot(), *board + QPoint(31 * 3, 31 * 3),
                          QImage(QStringLiteral(KNIGHT_BMP)).convertToFormat(QImage::Format_RGB32)),
              95)
        << "the knight moved on the restored window";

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

// A scale factor asked for, and the whole scale the game rounds it to.
struct Scale {
    const char* asked;
    int drawn;
};
void PrintTo(const Scale& s, std::ostream* os) { *os << "QT_SCALE_FACTOR=" << s.asked; }

class XSessionScaled : public XSession, public ::testing::WithParamInterface<Scale> {
protected:
    QString ScaleFactor() const override { return QString::fromLatin1(GetParam().asked); }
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
    // Across the board's second row of cells: every frame and every line is `scale` wide.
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
    const QString keep = qEnvironmentVariable("PRYGUNETS_SCREENSHOT");
    if (!keep.isEmpty()) shot.copy(g.x, g.y, g.width, g.height).save(keep);
}

INSTANTIATE_TEST_SUITE_P(Factors, XSessionScaled,
                         ::testing::Values(Scale{"1.25", 1}, Scale{"1.5", 2}, Scale{"2", 2}),
                         [](const auto& info) { return "asked_" + QString::fromLatin1(info.param.asked)
                                                                      .replace('.', '_').toStdString(); });
