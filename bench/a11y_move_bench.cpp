// The CPU time of one move on 15 × 15 while a screen reader listens, beside a stock
// QTableWidget of 15 × 15 cells and a status bar of two labels making the same changes:
// the left cell gets its number, the entered one the knight, the current cell follows,
// both counts change. The two take turns run by run, so that both see the same load.
// Run on a real display with an AT-SPI bus and a listener (a11y_move.sh).
// Usage: a11y_move_bench [runs] [moves per run] [milliseconds between moves]
#include <time.h>

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>

#include "board_grid.h"
#include "knight_paths.h"
#include "main_window.h"
#include "startup.h"

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int settleMs = 500;
// Where each of the game's moves is written with its time of day, for a11y_listen.py to
// find when the screen reader said it (A11Y_MOVE_TIMES).
std::FILE* moveTimes = nullptr;

// Whatever the move set off: paints, the bridge's signals, and the screen reader's
// questions, which go on for some hundred milliseconds while it speaks the move. With
// moves closer together it falls behind and skips some, and the move looks cheaper.
void Settle() {
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Side {
    QWidget* window;
    QWidget* focus;
    std::function<void()> reset;
    std::function<void(int)> move;
    std::vector<double> perMove;
};

// One run: the side's window active (a screen reader follows the active window), a new
// game, then `moves` moves.
void Run(Side& side, int moves) {
    side.window->activateWindow();
    if (!QTest::qWaitForWindowActive(side.window)) std::fprintf(stderr, "warning: a window is not active\n");
    side.focus->setFocus();
    side.reset();
    Settle();
    const double start = CpuMs();
    for (int i = 1; i <= moves; ++i) {
        side.move(i);
        Settle();
    }
    side.perMove.push_back((CpuMs() - start) / moves);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    PrepareScaling();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int moves = argc > 2 ? std::clamp(atoi(argv[2]), 1, 200) : 30;
    settleMs = argc > 3 ? std::max(1, atoi(argv[3])) : settleMs;
    const auto tour = FindTour(15, {0, 0});
    if (const char* path = std::getenv("A11Y_MOVE_TIMES")) moveTimes = std::fopen(path, "w");

    auto windows = StartUp();
    TForm1& form = *windows->form1;
    if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "warning: the game window was not exposed\n");
    Side game{&form, form.DrawGrid1,
              [&] {
                  form.Game().SetStartMode(game::StartCorner);
                  form.Game().SetBoardSize(15);
              },
              [&](int i) {
                  if (moveTimes)
                      std::fprintf(moveTimes, "%d %s\n", i,
                                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1().constData());
                  // The pointer's press and release, the path the cells' press action takes too.
                  const QPointF at(BoardGrid::Border + BoardGrid::Pitch * tour[i].Col + 15,
                                   BoardGrid::Border + BoardGrid::Pitch * tour[i].Row + 15);
                  const QPointF global = form.DrawGrid1->mapToGlobal(at);
                  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
                  QApplication::sendEvent(form.DrawGrid1, &press);
                  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
                  QApplication::sendEvent(form.DrawGrid1, &release);
              },
              {}};

    QMainWindow floorWindow;
    auto* table = new QTableWidget(15, 15, &floorWindow);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    for (int c = 0; c < 15; ++c) table->setColumnWidth(c, 30);
    for (int r = 0; r < 15; ++r) table->setRowHeight(r, 30);
    floorWindow.setCentralWidget(table);
    auto* left = new QLabel(&floorWindow);
    auto* made = new QLabel(&floorWindow);
    floorWindow.statusBar()->addWidget(left);
    floorWindow.statusBar()->addWidget(made);
    floorWindow.resize(480, 520);
    floorWindow.move(500, 0);
    floorWindow.show();
    if (!QTest::qWaitForWindowExposed(&floorWindow)) std::fprintf(stderr, "warning: the table was not exposed\n");
    Side stock{&floorWindow, table,
               [&] {
                   for (int c = 0; c < 15; ++c)
                       for (int r = 0; r < 15; ++r) table->setItem(r, c, new QTableWidgetItem(QString()));
                   table->item(0, 0)->setText(QStringLiteral("конь"));
                   table->setCurrentCell(0, 0);
                   left->setText(QStringLiteral("Возможно вариантов 2"));
                   made->setText(QStringLiteral("Сделано движений 0"));
               },
               [&](int i) {
                   table->item(tour[i - 1].Row, tour[i - 1].Col)->setText(QString::number(i));
                   table->item(tour[i].Row, tour[i].Col)->setText(QStringLiteral("конь"));
                   table->setCurrentCell(tour[i].Row, tour[i].Col);
                   left->setText(QStringLiteral("Возможно вариантов %1").arg(i % 8));
                   made->setText(QStringLiteral("Сделано движений %1").arg(i));
               },
               {}};

    for (int r = 0; r < runs; ++r) {
        Run(game, moves);
        if (form.Game().MovesMade != moves)
            std::fprintf(stderr, "warning: %d moves made of %d\n", form.Game().MovesMade, moves);
        Run(stock, moves);
    }

    std::printf("CPU per move on 15 x 15, median of %d runs of %d moves %d ms apart, assistive technology %s:\n",
                runs, moves, settleMs, QAccessible::isActive() ? "listening" : "NOT listening");
    std::printf("  the game's board   %.3f ms\n", Median(game.perMove));
    std::printf("  stock QTableWidget %.3f ms\n", Median(stock.perMove));
    std::printf("  ratio              %.2f\n", Median(game.perMove) / Median(stock.perMove));
    if (moveTimes) std::fclose(moveTimes);
    windows.reset();
    return 0;
}
