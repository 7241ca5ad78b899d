// The rules' cost, without any screen: a view that draws nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game.h"
#include "knight_paths.h"
#include "null_view.h"

// Every allocation counted, to tell which operations allocate. (GCC takes the replaced
// operators for a mismatch of malloc and delete.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<long> allocations{0};
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Status texts are built all the same; keep the compiler from dropping them.
struct BenchView : NullView {
    void SetStatusText(int, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

struct Setup {
    BenchView view;
    records::RecordsTable table = records::FreshTable();
    game::Game g{view, table};
    explicit Setup(int n, int rule = game::StartCentre) {
        g.SetStartMode(rule);
        g.SetBoardSize(n);
    }
};

void BM_stmoves(benchmark::State& state) {
    Setup s(15);
    const long before = allocations;
    for (auto _ : state) benchmark::DoNotOptimize(s.g.stmoves());
    state.counters["allocs_per_call"] = double(allocations - before) / double(state.iterations());
}
BENCHMARK(BM_stmoves);

// One move and the recount after it; the board is reset outside the timing now and then.
void BM_OneMove(benchmark::State& state) {
    Setup s(15);
    const auto tour = FindTour(15, {7, 7});
    std::size_t i = 1;
    for (auto _ : state) {
        if (i + 1 >= tour.size()) {
            state.PauseTiming();
            s.g.NewGame();
            i = 1;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(s.g.MoveTo(tour[i].Col, tour[i].Row));
        ++i;
    }
}
BENCHMARK(BM_OneMove);

void BM_NewGame15(benchmark::State& state) {
    Setup s(15);
    for (auto _ : state) s.g.NewGame();
}
BENCHMARK(BM_NewGame15);

// A whole 15 × 15 tour through the press and release handling, to its end and the next game.
void BM_Tour15(benchmark::State& state) {
    Setup s(15);
    const auto tour = FindTour(15, {7, 7});
    for (auto _ : state) {
        for (std::size_t i = 1; i < tour.size(); ++i) {
            s.g.DrawGrid1MouseDown(31 * tour[i].Col + 15, 31 * tour[i].Row + 15);
            s.g.DrawGrid1MouseUp();
        }
        benchmark::DoNotOptimize(s.g.MovesMade);
    }
}
BENCHMARK(BM_Tour15);

}  // namespace

BENCHMARK_MAIN();
