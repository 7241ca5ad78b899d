// The real program under the Wayland compositors of Debian's desktops, each run on its
// own with its own input means: mutter and KWin as windows of an Xvfb display (xdotool
// types and clicks into them, ImageMagick's import reads the screen, a KWin script acts
// as KWin's title bar), sway headless (swaymsg moves and presses the pointer, wtype types,
// grim reads the screen). A compositor that is not installed is skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#ifndef PRYGUNETS_BINARY
#error "PRYGUNETS_BINARY must name the game's executable"
#endif

namespace {

using Clock = std::chrono::steady_clock;

enum class Compositor { Mutter, KWin, Sway };

const char* Name(Compositor c) {
    switch (c) {
        case Compositor::Mutter: return "mutter";
        case Compositor::KWin: return "kwin_wayland";
        case Compositor::Sway: return "sway";
    }
    return "";
}

QProcessEnvironment Plain() {
    QProcessEnvironment env;
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    return env;
}

// Runs a tool to its end and gives its standard output.
QByteArray RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

class WaylandDesktop : public ::testing::TestWithParam<Compositor> {
protected:
    QTemporaryDir dir;
    QProcess xvfb, bus, compositor, keyboard, game;
    QString display, busAddress, socket, runtime;
    QProcessEnvironment tools = Plain();
    // The output's scale: the screenshots are in its device pixels.
    virtual double OutputScale() const { return 1; }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QStringList needed = GetParam() == Compositor::Sway
                                       ? QStringList{"sway", "swaymsg", "wtype", "grim", "setpriv"}
                                       : QStringList{Name(GetParam()), "Xvfb", "xdotool", "import", "dbus-daemon"};
        for (const QString& tool : needed)
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool.toStdString() << " is not installed";
        runtime = dir.filePath("runtime");
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        if (GetParam() == Compositor::Sway)
            StartSway();
        else
            StartNested();
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam() == Compositor::Mutter) desktop = ParkedShot();  // where windows are is seen only there

        QProcessEnvironment env = Plain();
        env.insert("HOME", dir.path());
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("WAYLAND_DISPLAY", socket);
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("WAYLAND_DEBUG", "client");  // its requests, to tell which windows it made
        for (const QString& key : QProcessEnvironment::systemEnvironment().keys())
            if (key.startsWith("ASAN_") || key.startsWith("LSAN_") || key.startsWith("UBSAN_"))
                env.insert(key, QProcessEnvironment::systemEnvironment().value(key));
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(dir.path());
        game.setStandardErrorFile(dir.filePath("wayland.log"));
        game.start(QStringLiteral(PRYGUNETS_BINARY), {});
        ASSERT_TRUE(game.waitForStarted(5000));
        board = WaitForBoard();
        // At a fractional scale the test itself tells what it finds instead.
        if (OutputScale() == 1) {
            ASSERT_TRUE(board) << "the game never showed its board under " << Name(GetParam());
        }
    }

    void TearDown() override {
        for (QProcess* p : {&game, &keyboard, &compositor, &bus, &xvfb}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        for (const QByteArray& line : Log().split('\n'))
            if (!line.startsWith('[') && !line.trimmed().isEmpty()) std::fprintf(stderr, "%s\n", line.constData());
    }

    // mutter or KWin in a window of their own Xvfb display, that window at its top-left.
    void StartNested() {
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1100x850x24", "-nolisten", "tcp", "-noreset"});
        QByteArray said;
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (xvfb.waitForStarted(5000) && Clock::now() < until && !said.contains('\n') &&
               xvfb.state() == QProcess::Running) {
            xvfb.waitForReadyRead(100);
            said += xvfb.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains('\n')) << "no Xvfb display could be started";
        display = ":" + QString::fromLatin1(said.trimmed());
        tools.insert("DISPLAY", display);
        // Their own session bus: KWin is scripted through it.
        busAddress = "unix:path=" + dir.filePath("bus");
        bus.start("dbus-daemon", {"--session", "--nofork", "--address=" + busAddress});
        ASSERT_TRUE(bus.waitForStarted(5000));
        WaitFor([&] { return QFile::exists(dir.filePath("bus")); });

        QProcessEnvironment env = tools;
        env.insert("HOME", dir.path());
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        socket = "wayland-prygunets";
        QString program;
        QStringList args;
        const QString scale = QString::number(OutputScale());
        if (GetParam() == Compositor::Mutter) {
            env.insert("MUTTER_DEBUG_DUMMY_MODE_SPECS", "1024x768");
            if (OutputScale() != 1) {
                // A fractional scale is an experimental feature of mutter's, read from its settings.
                env.insert("MUTTER_DEBUG_DUMMY_MONITOR_SCALES", scale);
                env.insert("GSETTINGS_BACKEND", "keyfile");
                QDir().mkpath(dir.filePath(".config/glib-2.0/settings"));
                QFile keyfile(dir.filePath(".config/glib-2.0/settings/keyfile"));
                ASSERT_TRUE(keyfile.open(QIODevice::WriteOnly));
                keyfile.write("[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n");
            }
            program = "mutter";
            args = {"--nested", "--wayland", "--no-x11", "--wayland-display=" + socket};
        } else {
            program = "kwin_wayland";
            env.insert("QT_LOGGING_RULES", "kwin_scripting=true");  // a script's print() in its log
            args = {"--x11-display", display, "--socket", socket, "--no-lockscreen", "--width", "1024", "--height", "768"};
            if (OutputScale() != 1) args << "--scale" << scale;
            // A kernel that withholds the binary's file capability refuses to start it (root in a
            // container): a copy without it, mounted where KWin insists on finding itself.
            QProcess probe;
            probe.start("/usr/bin/kwin_wayland", {"--version"});
            if (!probe.waitForStarted(5000) || !probe.waitForFinished(20000) || probe.exitCode() != 0) {
                const QString copy = dir.filePath("kwin_wayland");
                QFile::copy("/usr/bin/kwin_wayland", copy);
                args = QStringList{"-m", "sh", "-c", "mount --bind \"$0\" /usr/bin/kwin_wayland && exec /usr/bin/kwin_wayland \"$@\"",
                                   copy} + args;
                program = "unshare";
            }
        }
        compositor.setProcessEnvironment(env);
        compositor.setProcessChannelMode(QProcess::MergedChannels);
        compositor.setStandardOutputFile(dir.filePath("compositor.log"));
        compositor.start(program, args);
        ASSERT_TRUE(compositor.waitForStarted(5000)) << program.toStdString() << " did not start";
        const bool up = WaitFor([&] { return QFile::exists(runtime + "/" + socket) || compositor.state() != QProcess::Running; });
        if (!up || compositor.state() != QProcess::Running)
            GTEST_SKIP() << Name(GetParam()) << " does not run here: " << CompositorLog().toStdString();
        QThread::msleep(1000);
    }

    // sway refuses to run as root: it runs as nobody, in a runtime folder of its own.
    void StartSway() {
        const QString swayRuntime = dir.filePath("sway");
        QDir().mkpath(swayRuntime);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QFile config(dir.filePath("sway.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        QByteArray output = "output HEADLESS-1 resolution 1024x768 position 0 0";
        // 1032 pixels, 688 at 1.5: grim resamples the whole screenshot of an output whose
        // logical width is no whole number (1024 / 1.5), blurring what is crisp on it.
        if (OutputScale() != 1)
            output = "output HEADLESS-1 resolution 1032x768 position 0 0 scale " + QByteArray::number(OutputScale());
        config.write(output + "\n");
        config.close();
        ASSERT_EQ(::chown(QFile::encodeName(swayRuntime).constData(), 65534, 65534), 0);
        ::chmod(QFile::encodeName(swayRuntime).constData(), 0700);
        QProcessEnvironment env = Plain();
        env.insert("HOME", swayRuntime);
        env.insert("XDG_RUNTIME_DIR", swayRuntime);
        env.insert("WLR_BACKENDS", "headless");
        env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
        env.insert("WLR_RENDERER", "pixman");
        compositor.setProcessEnvironment(env);
        compositor.setProcessChannelMode(QProcess::MergedChannels);
        compositor.setStandardOutputFile(dir.filePath("compositor.log"));
        compositor.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "sway", "-c", config.fileName()});
        ASSERT_TRUE(compositor.waitForStarted(5000));
        QString ipc;
        WaitFor([&] {
            const QStringList found = QDir(swayRuntime).entryList({"sway-ipc.*.sock"}, QDir::System);
            if (!found.isEmpty() && QFile::exists(swayRuntime + "/wayland-1")) ipc = swayRuntime + "/" + found[0];
            return !ipc.isEmpty() || compositor.state() != QProcess::Running;
        });
        if (ipc.isEmpty()) GTEST_SKIP() << "sway does not run here: " << CompositorLog().toStdString();
        socket = swayRuntime + "/wayland-1";
        tools.insert("SWAYSOCK", ipc);
        tools.insert("XDG_RUNTIME_DIR", runtime);
        tools.insert("WAYLAND_DISPLAY", socket);
        // The seat has a keyboard only while a virtual one exists: one is kept for the whole
        // test, so that the game's keyboard is not taken away between two keys.
        keyboard.setProcessEnvironment(tools);
        keyboard.start("wtype", {"-s", "100000000", "-k", "Shift_L"});
        ASSERT_TRUE(keyboard.waitForStarted(5000));
        QThread::msleep(500);
    }

    QString CompositorLog() {
        QFile f(dir.filePath("compositor.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }
    QByteArray Log() {
        QFile f(dir.filePath("wayland.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The surface that has the game's keyboard, as its log names it ("wl_surface@3", or
    // "wl_surface#3" from libwayland 1.23 on); empty when none has.
    QByteArray KeyboardOn() {
        QByteArray on;
        for (const QByteArray& line : Log().split('\n')) {
            if (!line.contains("wl_keyboard@") && !line.contains("wl_keyboard#")) continue;
            if (line.contains(".leave(")) on.clear();
            if (const qsizetype at = line.indexOf(".enter("); at >= 0)
                if (const QList<QByteArray> args = line.mid(at + 7).split(','); args.size() > 1) on = args[1].trimmed();
        }
        return on;
    }

    template <typename F>
    bool WaitFor(F done) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            if (done()) return true;
            QThread::msleep(100);
        }
        return done();
    }

    QImage Screenshot() {
        const QString file = dir.filePath("shot.png");
        QFile::remove(file);
        if (GetParam() == Compositor::Sway)
            RunTool("grim", {file}, tools);
        else
            RunTool("import", {"-window", "root", file}, tools);
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    // The screen with the pointer in a corner no window takes.
    QImage ParkedShot() {
        if (GetParam() == Compositor::Sway)
            RunTool("swaymsg", {"seat", "-", "cursor", "set", "1020", "4"}, tools);
        else
            RunTool("xdotool", {"mousemove", "1020", "4"}, tools);  // --sync would wait for a motion when already there
        QThread::msleep(300);
        return Screenshot();
    }
    // Where two screenshots differ, from row `top` down (mutter's background gradient comes
    // out a step lighter or darker when it is drawn again: no change).
    static QRect Changed(const QImage& before, const QImage& after, int top = 0) {
        QRect r;
        for (int y = std::max(0, top); y < std::min(before.height(), after.height()); ++y)
            for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
                const QRgb a = reinterpret_cast<const QRgb*>(before.constScanLine(y))[x];
                const QRgb b = reinterpret_cast<const QRgb*>(after.constScanLine(y))[x];
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 6)
                    r |= QRect(x, y, 1, 1);
            }
        return r;
    }

    void Click(QPoint at) {
        if (GetParam() == Compositor::Sway) {
            RunTool("swaymsg", {"seat", "-", "cursor", "set", QString::number(at.x()), QString::number(at.y())}, tools);
            RunTool("swaymsg", {"seat", "-", "cursor", "press", "button1"}, tools);
            RunTool("swaymsg", {"seat", "-", "cursor", "release", "button1"}, tools);
        } else {
            RunTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"}, tools);
        }
        QThread::msleep(500);
    }
    // "Escape", "Return" or "ctrl+KEY".
    void Key(const QString& key) {
        if (GetParam() != Compositor::Sway)
            RunTool("xdotool", {"key", key}, tools);
        else if (key.startsWith("ctrl+"))
            RunTool("wtype", {"-M", "ctrl", key.mid(5), "-m", "ctrl"}, tools);
        else
            RunTool("wtype", {"-k", key}, tools);
        QThread::msleep(500);
    }

    // A KWin script run through KWin's own bus: what KWin's title bar buttons do.
    void KWinScript(const QString& code) {
        static int n = 0;
        const QString file = dir.filePath(QStringLiteral("script%1.js").arg(++n));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Windows(): KWin 5 lists them with clientList(), KWin 6 with windowList().
        f.write("function Windows() { return workspace.windowList ? workspace.windowList() : workspace.clientList(); }\n");
        f.write(code.toUtf8());
        f.close();
        QProcessEnvironment env = tools;
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        const QString name = QStringLiteral("prygunets%1").arg(n);
        auto call = [&](const QString& method, const QStringList& args) {
            return RunTool("dbus-send", QStringList{"--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting",
                                                "org.kde.kwin.Scripting." + method} + args, env);
        };
        ASSERT_TRUE(call("loadScript", {"string:" + file, "string:" + name}).contains("int32"));
        call("start", {});
        QThread::msleep(300);
        call("unloadScript", {"string:" + name});
    }

    // Whether KWin finds a window for which `condition` (on `c`) holds: "true" or "false".
    QByteArray KWinSays(const QString& condition) {
        const QString tag = QStringLiteral("prygunets-says-%1").arg(++frames);
        KWinScript(QStringLiteral("let found = false; for (const c of Windows()) if (%1) found = true; print('%2', found);")
                       .arg(condition, tag));
        QFile f(dir.filePath("compositor.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : f.readAll().split('\n'))
            if (const qsizetype at = line.indexOf(tag.toUtf8() + ' '); at >= 0) return line.mid(at + tag.size() + 1).trimmed();
        return {};
    }
    // KWin's own word on where a window's frame is, by its title.
    QRect KWinFrame(const QString& title) {
        const QString tag = QStringLiteral("prygunets-frame-%1").arg(++frames);
        KWinScript(QStringLiteral("for (const c of Windows()) if (c.caption == '%1') { const g = c.frameGeometry;"
                                  " print('%2', g.x, g.y, g.width, g.height); }").arg(title, tag));
        QFile f(dir.filePath("compositor.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : f.readAll().split('\n'))
            if (const qsizetype at = line.indexOf(tag.toUtf8() + ' '); at >= 0) {
                const QList<QByteArray> n = line.mid(at + tag.size() + 1).trimmed().split(' ');
                if (n.size() == 4) return QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
            }
        return {};
    }
    int frames = 0;
    // sway's: the rectangle of the node of that title, its borders included.
    QRect SwayFrame(const QString& title) {
        const QJsonDocument tree = QJsonDocument::fromJson(RunTool("swaymsg", {"-t", "get_tree", "-r"}, tools));
        std::function<QRect(const QJsonObject&)> find = [&](const QJsonObject& node) -> QRect {
            if (node.value("name").toString() == title) {
                const QJsonObject r = node.value("rect").toObject();
                return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt());
            }
            for (const char* kids : {"nodes", "floating_nodes"})
                for (const QJsonValue& kid : node.value(kids).toArray())
                    if (const QRect found = find(kid.toObject()); found.isValid()) return found;
            return {};
        };
        return find(tree.object());
    }

    // The top-left of the board's inner area: the corner inside its sunken border.
    static std::optional<QPoint> Board(const QImage& shot) {
        auto grey = [&](int x, int y, int v) { return shot.pixel(x, y) == qRgb(v, v, v); };
        for (int y = 2; y + 40 < shot.height(); ++y)
            for (int x = 2; x + 40 < shot.width(); ++x)
                if (grey(x - 1, y + 5, 64) && grey(x - 2, y + 5, 128) && grey(x + 5, y - 1, 64) &&
                    grey(x + 5, y - 2, 128) && !grey(x, y, 64))
                    return QPoint(x, y);
        return std::nullopt;
    }
    std::optional<QPoint> WaitForBoard() {
        std::optional<QPoint> found;
        WaitFor([&] { return (found = Board(Screenshot())).has_value(); });
        return found;
    }
    // On the main window, right of a dialog centred on it and above its status bar.
    QPoint FreeOfDialogs() const { return *board + QPoint(380, 60); }

    bool Ends() {
        const bool ended = game.waitForFinished(20000);
        QByteArray keyboard;
        for (const QByteArray& line : Log().split('\n'))
            if (line.contains("wl_keyboard") || line.contains("set_title") ||
                (line.contains("xdg_toplevel@") && line.contains("destroy")))
                keyboard += line + '\n';
        EXPECT_TRUE(ended) << "the game did not end; its keyboard and windows:\n" << keyboard.right(3000).toStdString();
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 0);
        EXPECT_EQ(QFile(dir.filePath("records.gph")).size(), 2040);
        return ended;
    }

    std::optional<QPoint> board;
    QImage desktop;  // before the game
};

// A click on the main window while a dialog is open gives the compositor's keyboard to
// the main window, which the dialog blocks: the dialog takes it back, and Return and
// Escape still close it. Where the compositor will not make the dialog active again
// (sway), the game shows it again as a new window: the keys are pressed once some dialog
// has the keyboard, as a player presses them once the dialog is seen again.
TEST_P(WaylandDesktop, ClickOnTheMainWindowLeavesTheKeysToTheDialog) {
    Click(*board + QPoint(50, 165));  // the status bar: the window takes the keyboard
    const QByteArray mainSurface = KeyboardOn();
    ASSERT_FALSE(mainSurface.isEmpty()) << "the main window never had the keyboard";
    auto dialogHasTheKeyboard = [&] {
        return WaitFor([&] {
            const QByteArray on = KeyboardOn();
            return !on.isEmpty() && on != mainSurface;
        });
    };
    Key("ctrl+a");
    ASSERT_TRUE(WaitFor([&] { return Log().contains("set_title(\"О Программе\")"); })) << "the About window never opened";
    Click(FreeOfDialogs());
    EXPECT_TRUE(dialogHasTheKeyboard()) << "the About window never had the keyboard back";
    Key("Return");
    // Closed: the main window has the keys again, and opens the records.
    Key("ctrl+r");
    EXPECT_TRUE(WaitFor([&] { return Log().contains("set_title(\"Рекорды\")"); }))
        << "Return after the click never closed the About window";
    Click(FreeOfDialogs());
    EXPECT_TRUE(dialogHasTheKeyboard()) << "the records window never had the keyboard back";
    Key("Escape");  // closes the records
    Click(*board + QPoint(50, 165));
    Key("Escape");  // ends the game, which the records no longer block
    Ends();
    EXPECT_FALSE(Log().contains("error")) << "a protocol error";
}

// KWin minimizes a dialog by its own title bar without the client asking: the dialog
// comes back, and the game goes on.
TEST_P(WaylandDesktop, DialogMinimizedByTheCompositorComesBack) {
    if (GetParam() != Compositor::KWin) GTEST_SKIP() << Name(GetParam()) << " minimizes no window by itself";
    Click(*board + QPoint(50, 165));
    for (const char* open : {"ctrl+r", "ctrl+a"}) {
        SCOPED_TRACE(open);
        Key(open);
        KWinScript("for (const c of Windows()) if (c.caption != 'Прыгунец!') c.minimized = true;");
        QThread::msleep(1000);
        // KWin 6 minimizes the main window with its dialog, as X11's window managers do: the
        // player brings both back from the task bar, which a script stands in for here.
        if (KWinSays("c.caption == 'Прыгунец!' && c.minimized") == "true") {
            KWinScript("for (const c of Windows()) if (c.caption == 'Прыгунец!') { c.minimized = false; workspace.activeWindow = c; }");
            QThread::msleep(1000);
        }
        Key("Escape");  // closes the dialog, once it has the keyboard again
    }
    Key("Escape");
    Ends();
}

// The records and About windows open centred across the main window and over it, not
// beside it: mutter places them so only when told they are its modal dialogs.
TEST_P(WaylandDesktop, DialogsOpenCentredOnTheMainWindow) {
    Click(*board + QPoint(50, 165));
    struct Dialog {
        const char* open;
        const char* title;
        int clientWidth;
    };
    int frame = -1;  // how much wider than its client area a dialog's frame shows, from the records window
    for (const Dialog& d : {Dialog{"ctrl+r", "Рекорды", 274}, Dialog{"ctrl+a", "О Программе", 258}}) {
        SCOPED_TRACE(d.open);
        const QImage before = ParkedShot();
        QRect main = Changed(desktop, before);
        const QByteArray titled = QByteArray("set_title(\"") + d.title + "\")";
        const qsizetype shown = Log().count(titled);
        Key(d.open);
        ASSERT_TRUE(WaitFor([&] { return Log().count(titled) > shown; })) << "the window never opened";
        QThread::msleep(1500);
        // mutter tells no client where windows are: the screen shows it, below the main
        // window's title bar, which only turns inactive. The records window reaches below the
        // main window, where all its width shows; the About window lies on the main window's
        // grey, and only its left edge shows, against the board. KWin and sway are asked
        // (their frames and borders change with the active window).
        QRect seen = Changed(before, ParkedShot(), board->y());
        ASSERT_FALSE(seen.isEmpty()) << "the window never showed";
        if (GetParam() != Compositor::Mutter) {
            auto frameOf = [&](const QString& title) {
                return GetParam() == Compositor::KWin ? KWinFrame(title) : SwayFrame(title);
            };
            main = frameOf("Прыгунец!");
            seen = frameOf(QString::fromUtf8(d.title));
            frame = seen.width() - d.clientWidth;
            ASSERT_TRUE(main.isValid() && seen.isValid()) << "the compositor never told where the windows are";
        }
        if (frame < 0) frame = seen.width() - d.clientWidth;
        const int centre = seen.left() + (d.clientWidth + frame) / 2;
        // (KWin 6 puts a dialog three or four pixels right of the centre; beside the main window is tens off.)
        EXPECT_LE(std::abs(centre - main.center().x()), 6)
            << "main window " << main.left() << ".." << main.right() << ", the dialog from " << seen.left()
            << ", " << d.clientWidth + frame << " wide, seen below the main window's title bar " << seen.left()
            << ".." << seen.right() << " × " << seen.top() << ".." << seen.bottom();
        EXPECT_LT(seen.top(), main.bottom()) << "the dialog opened below the main window";
        Key("Escape");
        QRect left;
        ASSERT_TRUE(WaitFor([&] { return (left = Changed(before, ParkedShot(), board->y())).isEmpty(); }))
            << "the window never closed: still changed " << left.left() << ".." << left.right() << " × "
            << left.top() << ".." << left.bottom();
    }
    Key("Escape");
    Ends();
}

// The size of the game's last new picture, as it told the compositor ("400x197").
QByteArray LastBufferSize(const QByteArray& log) {
    const qsizetype at = log.lastIndexOf("create_buffer(");
    if (at < 0) return {};
    const QList<QByteArray> args = log.mid(at, log.indexOf(')', at) - at).split(',');
    return args.size() < 4 ? QByteArray() : args[2].trimmed() + 'x' + args[3].trimmed();
}

// sway tiles a window and makes it fullscreen when told to: the game turns fullscreen
// down and keeps its own size in the tile, drawn in the tile's corner.
TEST_P(WaylandDesktop, TiledAndFullscreenKeepsItsOwnSize) {
    if (GetParam() != Compositor::Sway) GTEST_SKIP() << Name(GetParam()) << " tiles no window";
    ASSERT_EQ(LastBufferSize(Log()), "400x197");
    for (const char* command : {"floating disable", "fullscreen enable"}) {
        SCOPED_TRACE(command);
        RunTool("swaymsg", {"[title=\"Прыгунец!\"] " + QString::fromLatin1(command)}, tools);
        QThread::msleep(3000);  // the compositor's sizes, and the game's answers
        QByteArray sizes;
        for (const QByteArray& line : Log().split('\n'))
            if (line.contains("toplevel@") || line.contains("set_window_geometry") || line.contains("create_buffer"))
                sizes += line + '\n';
        EXPECT_EQ(LastBufferSize(Log()), "400x197") << "the game took the compositor's size:\n" << sizes.right(1500).toStdString();
    }
    // Where the tile put the window differs between sway's versions: it is given the keys so.
    RunTool("swaymsg", {"[title=\"Прыгунец!\"] focus"}, tools);
    QThread::msleep(500);
    Key("Escape");
    Ends();
}

// The output's scale goes from 1 to 2 while the records window is open: once it is closed,
// the main window is drawn again at twice the pixels, the records window too when opened
// again, and the game goes on with the keys.
TEST_P(WaylandDesktop, ScaleChangedWhileRunningRedraws) {
    if (GetParam() != Compositor::Sway) GTEST_SKIP() << "only sway's output scale is changed here (by swaymsg)";
    Click(*board + QPoint(50, 165));
    Key("ctrl+r");
    ASSERT_TRUE(WaitFor([&] { return Log().contains("set_title(\"Рекорды\")"); })) << "the records never opened";
    QThread::msleep(1000);
    RunTool("swaymsg", {"output", "HEADLESS-1", "scale", "2"}, tools);
    ASSERT_TRUE(WaitFor([&] { return Log().contains(".scale(2)"); })) << "sway never told the new scale";
    auto after = [&] { return Log().mid(Log().indexOf(".scale(2)")); };
    auto pictures = [&] {
        QByteArray made;
        for (const QByteArray& line : after().split('\n'))
            if (line.contains("create_buffer") || line.contains("set_buffer_scale")) made += line + '\n';
        return made.toStdString();
    };
    Key("Escape");  // closes the records
    // Qt 6.4 sets a buffer scale; Qt 6.8 scales through a viewport (wp_fractional_scale_v1).
    auto twice = [&] { return after().contains("set_buffer_scale(2)") || after().contains("set_destination(400, 197)"); };
    EXPECT_TRUE(WaitFor([&] { return twice() && after().contains(", 800, 394, "); }))
        << "the main window was not drawn again at twice its 400 × 197:\n" << pictures();
    Key("ctrl+r");
    EXPECT_TRUE(WaitFor([&] { return after().contains(", 548, 530, "); }))
        << "the records window, opened again, was not drawn at twice its 274 × 265:\n" << pictures();
    Key("Escape");
    Key("Escape");  // ends the game
    Ends();
}

// An output at a fractional scale of 1.5, which Qt 6.8 takes as it is.
class WaylandDesktopAtOneAndAHalf : public WaylandDesktop {
protected:
    double OutputScale() const override { return 1.5; }
    void SetUp() override {
        if (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))
            GTEST_SKIP() << "Qt " QT_VERSION_STR " speaks no wp_fractional_scale_v1: the game draws at 2 and the compositor shrinks it";
        // Nested in an X window, mutter shows its framebuffer at 1.5 shrunk to its logical size
        // (the game's window, 600 pixels wide, 400 wide), so its screen tells nothing of the game's.
        if (GetParam() == Compositor::Mutter) GTEST_SKIP() << "mutter's nested window shows its output shrunk from 1.5";
        WaylandDesktop::SetUp();
    }
};

bool IsWhite(QRgb c) { return c == qRgb(255, 255, 255); }
bool IsLineGrey(QRgb c) { return c == qRgb(192, 192, 192); }
// A cell's own colours: its white, its blue frame, and the frame's inverted dots where it is current.
bool OnACell(QRgb c) { return IsWhite(c) || c == qRgb(0, 0, 255) || c == qRgb(255, 255, 0); }

// The lengths of the runs of `line` and of anything else along `count` pixels, alternating,
// the first run one of anything else.
QList<int> Runs(int count, const std::function<bool(int)>& line) {
    QList<int> runs{0};
    bool inLine = false;
    for (int i = 0; i < count; ++i) {
        if (line(i) != inLine) {
            runs << 0;
            inLine = !inLine;
        }
        ++runs.last();
    }
    return runs;
}

std::string Shown(const QList<int>& runs) {
    std::string s;
    for (int r : runs) s += std::to_string(r) + ' ';
    return s;
}

// What a screenshot shows of a 5 × 5 board at 1.5: where its inner area starts, and its cells.
struct SeenBoard {
    QPoint corner;
    int cell = 0, line = 0;
    QPoint knight;  // the one cell with colours other than a cell's own
    QPoint CellAt(int col, int row) const { return corner + QPoint(col, row) * (cell + line); }
};

// The board's border rings, the lines between its cells and its cells each of one size,
// and nothing on them but the board's own colours: nothing blended. Fails and gives
// nothing where that does not hold.
std::optional<SeenBoard> CrispBoard(const QImage& shot, std::optional<QPoint> found) {
    if (!found) {
        ADD_FAILURE() << "no crisp sunken border around the board on the screen";
        return std::nullopt;
    }
    SeenBoard b;
    b.corner = *found;
    const QPoint corner = *found;
    // The inner area: up to the border's white highlight, the first white that follows grey
    // for 20 pixels along (a cell's white follows its blue frame).
    auto edge = [&](QPoint step, QPoint along) {
        int n = 1;
        auto is = [&](int at, auto colour) {
            for (int k = 0; k < 20; ++k)
                if (!colour(shot.pixel(corner + step * at + along * k))) return false;
            return true;
        };
        while (QRect(QPoint(), shot.size()).contains(corner + step * n + along * 20) &&
               !(is(n, IsWhite) && is(n - 1, IsLineGrey)))
            ++n;
        return n;
    };
    const int width = edge(QPoint(1, 0), QPoint(0, 1)), height = edge(QPoint(0, 1), QPoint(1, 0));
    // A line runs across the whole inner area, as does the border's inner ring after the last cell.
    const QList<int> across = Runs(width, [&](int x) {
        for (int y = 0; y < height; ++y)
            if (!IsLineGrey(shot.pixel(corner.x() + x, corner.y() + y))) return false;
        return true;
    });
    const QList<int> down = Runs(height, [&](int y) {
        for (int x = 0; x < width; ++x)
            if (!IsLineGrey(shot.pixel(corner.x() + x, corner.y() + y))) return false;
        return true;
    });
    // Cell, line, cell, … cell, and the ring.
    if (across.size() != 10 || down.size() != 10) {
        ADD_FAILURE() << "cells and lines across: " << Shown(across) << "down: " << Shown(down);
        return std::nullopt;
    }
    b.cell = across[0];
    b.line = across[1];
    EXPECT_EQ(b.cell, 45) << "30 pixels at 1.5";
    EXPECT_EQ(b.line, 1);
    for (const QList<int>& runs : {across, down})
        for (int i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i], i % 2 ? b.line : b.cell) << "run " << i << " of " << Shown(runs);
    // The border's rings, each a line wide: shadow and dark shadow left and above, light and
    // highlight right and below.
    const QPoint mid = corner + QPoint(width / 2, height / 2);
    for (int i = 1; i <= b.line; ++i) {
        EXPECT_EQ(shot.pixel(corner.x() - i, mid.y()), qRgb(64, 64, 64));
        EXPECT_EQ(shot.pixel(corner.x() - b.line - i, mid.y()), qRgb(128, 128, 128));
        EXPECT_EQ(shot.pixel(mid.x(), corner.y() - i), qRgb(64, 64, 64));
        EXPECT_EQ(shot.pixel(mid.x(), corner.y() - b.line - i), qRgb(128, 128, 128));
        EXPECT_EQ(shot.pixel(corner.x() + width + i - 1, mid.y()), qRgb(255, 255, 255));
        EXPECT_EQ(shot.pixel(mid.x(), corner.y() + height + i - 1), qRgb(255, 255, 255));
    }
    EXPECT_NE(shot.pixel(corner.x() - 2 * b.line - 1, mid.y()), qRgb(128, 128, 128)) << "a ring wider than a line";
    // Every pixel: grey on the lines, a cell's own colours on the cells but for the knight's.
    const int pitch = b.cell + b.line;
    std::optional<QPoint> knight;
    int lineFaults = 0;
    for (int y = 0; y < 5 * pitch - b.line; ++y)
        for (int x = 0; x < 5 * pitch - b.line; ++x) {
            const QRgb c = shot.pixel(corner.x() + x, corner.y() + y);
            if (x % pitch == b.cell || y % pitch == b.cell) {
                lineFaults += !IsLineGrey(c);
            } else if (!OnACell(c)) {
                const QPoint at(x / pitch, y / pitch);
                EXPECT_TRUE(!knight || *knight == at) << "colour " << std::hex << c << std::dec << " on cell " << at.x()
                                                      << "," << at.y() << " besides the knight's " << knight->x() << ","
                                                      << knight->y();
                knight = at;
            }
        }
    EXPECT_EQ(lineFaults, 0) << "pixels of other colours on the lines";
    if (!knight) {
        ADD_FAILURE() << "no knight on the board";
        return std::nullopt;
    }
    b.knight = *knight;
    return b;
}

// At an output scale of 1.5 the board is drawn in the output's own pixels, crisp wherever
// the window stands (its surface a whole number of pixels high whether it starts on a whole
// pixel or between two).
TEST_P(WaylandDesktopAtOneAndAHalf, BoardIsCrispAtAFractionalScale) {
    bool fractional = false;
    QByteArray said;
    for (const QByteArray& line : Log().split('\n')) {
        fractional |= line.contains("wl_output#") && line.contains(".scale(2)");
        if (line.contains("wl_output#") || line.contains("preferred_scale")) said += line + '\n';
    }
    if (!fractional) GTEST_SKIP() << Name(GetParam()) << " never set its output to a scale above 1:\n" << said.toStdString();
    QImage shot = ParkedShot();
    if (const QString keep = qEnvironmentVariable("PRYGUNETS_SCREENSHOT"); !keep.isEmpty()) shot.save(keep);
    std::optional<SeenBoard> seen = CrispBoard(shot, Board(shot));
    ASSERT_TRUE(seen);
    if (GetParam() == Compositor::Sway) {
        SCOPED_TRACE("moved down by one logical pixel");
        RunTool("swaymsg", {"[title=\"Прыгунец!\"] move down 1 px"}, tools);
        QThread::msleep(1000);
        shot = ParkedShot();
        seen = CrispBoard(shot, Board(shot));
        ASSERT_TRUE(seen);
    }
    Key("Escape");
    Ends();
}

std::string TestName(const ::testing::TestParamInfo<Compositor>& info) {
    return info.param == Compositor::Mutter ? "mutter" : info.param == Compositor::KWin ? "kwin" : "sway";
}
const auto Everyone = ::testing::Values(Compositor::Mutter, Compositor::KWin, Compositor::Sway);
INSTANTIATE_TEST_SUITE_P(Compositors, WaylandDesktop, Everyone, TestName);
INSTANTIATE_TEST_SUITE_P(Compositors, WaylandDesktopAtOneAndAHalf, Everyone, TestName);

}  // namespace
