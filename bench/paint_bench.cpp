// What the screen costs, offscreen: one step of the About window's credits with its
// paint, and the pixels repainted by a focus change and by a move on 15 × 15.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "about_window.h"
#include "board_grid.h"
#include "knight_paths.h"
#include "main_window.h"
#include "scrolling_panel.h"
#include "startup.h"
#include "status_bar.h"

namespace {

qint64 Pixels(const QRegion& r) {
    qint64 n = 0;
    for (const QRect& rect : r) n += qint64(rect.width()) * rect.height();
    return n;
}

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

std::unique_ptr<GameWindows> windows;  // made in main, gone before the application

GameWindows& Windows() { return *windows; }

// One tick of the credits and the paint it asks for.
void BM_CreditsStep(benchmark::State& state) {
    TAboutForm* about = Windows().about;
    about->show();
    Settle();
    ScrollingPanel* panel = about->SecretPanel1();
    for (auto _ : state) {
        panel->tick();
        QApplication::processEvents();
    }
    about->hide();
    Settle();
}
BENCHMARK(BM_CreditsStep);

// The board's pixels repainted when the keyboard focus leaves it and comes back, and when
// the window is deactivated and activated again (a dialog opening and closing does both).
void BM_FocusChange15(benchmark::State& state) {
    TForm1& form = *Windows().form1;
    form.Game().SetBoardSize(15);
    Settle();
    qint64 pixels = 0;
    form.DrawGrid1->onPainted = [&pixels](const QRegion& r) { pixels += Pixels(r); };
    qint64 changes = 0;
    for (auto _ : state) {
        form.DrawGrid1->clearFocus();
        Settle();
        form.DrawGrid1->setFocus();
        Settle();
        QApplication::setActiveWindow(nullptr);
        Settle();
        QApplication::setActiveWindow(&form);
        Settle();
        changes += 4;
    }
    form.DrawGrid1->onPainted = nullptr;
    state.counters["board_px_per_change"] = double(pixels) / double(changes);
}
BENCHMARK(BM_FocusChange15)->Iterations(50);

// One move by a left press and release, repainted: the pixels of the board and of the
// status bar that the move repaints.
void BM_MoveRepaint15(benchmark::State& state) {
    TForm1& form = *Windows().form1;
    form.Game().SetStartMode(game::StartCentre);
    form.Game().SetBoardSize(15);
    Settle();
    const auto tour = FindTour(15, {7, 7});
    qint64 board = 0, status = 0, moves = 0;
    form.DrawGrid1->onPainted = [&board](const QRegion& r) { board += Pixels(r); };
    form.StatusBar1->onPainted = [&status](const QRegion& r) { status += Pixels(r); };
    std::size_t i = 1;
    for (auto _ : state) {
        if (i + 1 >= tour.size()) {
            state.PauseTiming();
            form.Game().NewGame();
            Settle();
            board = status = 0;
            i = 1;
            state.ResumeTiming();
        }
        const QPointF at(BoardGrid::Border + 31 * tour[i].Col + 15, BoardGrid::Border + 31 * tour[i].Row + 15);
        QMouseEvent press(QEvent::MouseButtonPress, at, form.DrawGrid1->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, form.DrawGrid1->mapToGlobal(at), Qt::LeftButton, {}, {});
        QApplication::sendEvent(form.DrawGrid1, &press);
        QApplication::sendEvent(form.DrawGrid1, &release);
        Settle();
        ++i;
        ++moves;
    }
    form.DrawGrid1->onPainted = nullptr;
    form.StatusBar1->onPainted = nullptr;
    state.counters["board_px_per_move"] = double(board) / double(i - 1);
    state.counters["status_px_per_move"] = double(status) / double(i - 1);
}
BENCHMARK(BM_MoveRepaint15)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareScaling();
    QApplication app(argc, argv);
    windows = StartUp();
    windows->form1->DrawGrid1->setFocus();
    Settle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    windows.reset();
    benchmark::Shutdown();
    return 0;
}
