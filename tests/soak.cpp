// Random games through the press handling, with the rules' invariants checked after
// every press. Usage: soak [games] [seconds] [seed]; stops at whichever limit comes first
// and fails if fewer than `games` were played.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "board_geometry.h"
#include "game.h"
#include "null_view.h"
#include "records_table.h"

namespace {

// Stands in for the player at the dialogs. A quarter of the name prompts are cancelled; the rest
// get 0 to 44 random bytes, zero bytes and non-ASCII included. ShowRecords is the only sign main
// has that a game ended, so its press loop depends on this count.
struct SoakView : NullView {
    std::mt19937* rng = nullptr;
    long games = 0;
    std::optional<std::string> InputQuery(const std::string&, const std::string&, const std::string&) override {
        if ((*rng)() % 4 == 0) return std::nullopt;
        std::string name((*rng)() % 45, '\0');
        for (char& c : name) c = static_cast<char>((*rng)() & 0xFF);
        return name;
    }
    void ShowRecords(int) override { ++games; }
};

// Counts every broken invariant, but only the first 10 are printed, so one lasting fault does not
// flood the output.
int failures = 0;
void Fail(const char* what, const game::Game& g) {
    if (++failures <= 10)
        std::fprintf(stderr, "invariant broken: %s (board %d, knight %d,%d, moves %d)\n", what, g.MaxCol + 1, g.CurCol,
                     g.CurRow, g.MovesMade);
}

// Rebuilds the knight's path from the numbers on the board and compares it with the game's own
// counters.
void Check(const game::Game& g) {
    const int n = g.MaxCol + 1;
    if (g.MaxRow != g.MaxCol) Fail("square board", g);
    // Returns at once, because the next line uses these coordinates as array indexes.
    if (g.CurCol < 0 || g.CurCol >= n || g.CurRow < 0 || g.CurRow >= n) return Fail("knight on the board", g);
    if (g.Board[g.CurCol][g.CurRow] != 0) Fail("knight's cell holds 0", g);
    // Indexed by move number: slot 0 stays unused, and the slot after MovesMade takes the knight's
    // present cell. Col -1 marks a number not met yet.
    std::vector<game::TCell> where(static_cast<std::size_t>(g.MovesMade) + 2, game::TCell{-1, -1});
    for (int c = 0; c < game::BoardArraySize; ++c) {
        for (int r = 0; r < game::BoardArraySize; ++r) {
            const int v = g.Board[c][r];
            if (v == 0) continue;
            if (c >= n || r >= n) { Fail("nothing numbered outside the board", g); continue; }
            // The range test comes first, so a number above MovesMade never indexes past the end
            // of where.
            if (v > g.MovesMade || where[v].Col >= 0) { Fail("numbers 1..MovesMade, each once", g); continue; }
            where[v] = {c, r};
        }
    }
    where[static_cast<std::size_t>(g.MovesMade) + 1] = {g.CurCol, g.CurRow};
    // With 3 moves made the pairs are 1-2, 2-3 and 3-knight, so the last numbered cell is also
    // checked against where the knight stands.
    for (int v = 1; v <= g.MovesMade; ++v) {
        const game::TCell a = where[v], b = where[v + 1];
        if (a.Col < 0) { Fail("every number present", g); break; }
        const int dc = std::abs(a.Col - b.Col), dr = std::abs(a.Row - b.Row);
        if (!((dc == 1 && dr == 2) || (dc == 2 && dr == 1))) { Fail("a knight's move to the next", g); break; }
    }
    int count = 0;
    for (auto o : game::KnightOffsets) {
        const int c = g.CurCol + o.Col, r = g.CurRow + o.Row;
        if (c >= 0 && r >= 0 && c < n && r < n && g.Board[c][r] == 0) ++count;
    }
    if (count != g.Variants) Fail("Variants equals a brute-force count", g);
}

}  // namespace

int main(int argc, char** argv) {
    const long wanted = argc > 1 ? std::atol(argv[1]) : 100000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 600;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 20261220u;

    std::mt19937 rng(seed);
    SoakView view;
    view.rng = &rng;
    records::RecordsTable table = records::FreshTable();
    game::Game g(view, table);
    // The presses and the game get the same seed, so a failing run can be repeated by passing that
    // seed.
    g.Seed(seed);
    const int sizes[] = {5, 7, 9, 11, 13, 15};
    const auto start = std::chrono::steady_clock::now();
    long presses = 0;
    long moves = 0;
    while (view.games < wanted) {
        // Time is looked at only between games, so a game under way is played out even past the
        // limit.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) break;
        g.SetStartMode(static_cast<int>(rng() % 3));
        g.SetBoardSize(sizes[rng() % 6]);
        Check(g);
        const long before = view.games;
        while (view.games == before) {
            const int n = g.MaxCol + 1;
            int x, y;
            if (rng() % 3 == 0) {
                // Anywhere, off the board too.
                x = static_cast<int>(rng() % (board::Pitch * n + 40)) - 20;
                y = static_cast<int>(rng() % (board::Pitch * n + 40)) - 20;
            } else {
                // Aim at a possible move, when there is one.
                int k = static_cast<int>(rng() % 8);
                // Walks from a random candidate to the first possible one. With none possible, 8
                // steps lead back to the starting k, and the press goes there all the same.
                for (int i = 0; i < 8 && !g.CandOk[k]; ++i) k = (k + 1) % 8;
                x = board::CellStart(g.Cand[k].Col) + static_cast<int>(rng() % board::Pitch);
                y = board::CellStart(g.Cand[k].Row) + static_cast<int>(rng() % board::Pitch);
            }
            const int movesBefore = g.MovesMade;
            // Read before the press, which may itself change it.
            const bool wasBusy = g.Busy;
            g.DrawGrid1MouseDown(x, y);
            ++presses;
            // A press that ended a game is left out of both checks and of the moves total.
            if (view.games == before) {
                if (wasBusy && g.MovesMade != movesBefore) Fail("no move while busy", g);
                if (g.MovesMade > movesBefore + 1) Fail("one move per press", g);
                moves += g.MovesMade - movesBefore;
            }
            Check(g);
            if (rng() % 5 != 0) g.DrawGrid1MouseUp();  // now and then a press without a release
        }
        // Compares neighbours, most moves first; equal scores may stand side by side.
        for (int k = 1; k < records::EntriesPerSize; ++k)
            if (table.At(g.SizeIndex(), k).Moves() < table.At(g.SizeIndex(), k + 1).Moves())
                Fail("the played size's table is sorted", g);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %ld games, %ld presses, %ld moves, %.1f s, %d broken invariants\n", view.games, presses, moves,
                took, failures);
    // A broken invariant does not stop the run; it shows in the exit code only here, after the
    // summary.
    if (failures > 0 || view.games < wanted) return 1;
    return 0;
}
