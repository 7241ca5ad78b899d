// Paths for driving whole games in tests: a complete knight's tour found by
// backtracking with Warnsdorff's ordering.
#pragma once

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "game.h"

// The returned path begins with `start` itself, so a tour of a 5 by 5 board holds 25 cells and 24
// moves. `start` must lie on the board, because it indexes `seen` unchecked.
inline std::vector<game::TCell> FindTour(int n, game::TCell start) {
    std::vector<std::vector<bool>> seen(n, std::vector<bool>(n, false));
    std::vector<game::TCell> path{start};
    seen[start.Col][start.Row] = true;
    auto onBoard = [n](game::TCell c) { return c.Col >= 0 && c.Row >= 0 && c.Col < n && c.Row < n; };
    auto degree = [&](game::TCell c) {
        int d = 0;
        for (auto o : game::KnightOffsets) {
            game::TCell t{c.Col + o.Col, c.Row + o.Row};
            if (onBoard(t) && !seen[t.Col][t.Row]) ++d;
        }
        return d;
    };
    auto search = [&](auto&& self) -> bool {
        if (static_cast<int>(path.size()) == n * n) return true;
        // Copied rather than referenced, since `push_back` below may reallocate `path`.
        const game::TCell at = path.back();
        std::vector<std::pair<int, game::TCell>> next;
        for (auto o : game::KnightOffsets) {
            game::TCell t{at.Col + o.Col, at.Row + o.Row};
            if (onBoard(t) && !seen[t.Col][t.Row]) next.push_back({degree(t), t});
        }
        // Cells with the fewest onward moves go first, which keeps backtracking rare. Ties stay in
        // `KnightOffsets` order, so the same arguments give the same tour.
        std::stable_sort(next.begin(), next.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [d, t] : next) {
            seen[t.Col][t.Row] = true;
            path.push_back(t);
            if (self(self)) return true;
            // Both the path and the `seen` mark must be undone before the next candidate is tried.
            path.pop_back();
            seen[t.Col][t.Row] = false;
        }
        return false;
    };
    // A failed search has popped everything but `start`; clearing makes failure an empty path.
    if (!search(search)) path.clear();
    return path;
}

// A path of exactly `moves` moves from `start` after which the knight has no move left.
inline std::vector<game::TCell> FindDeadEnd(int n, game::TCell start, int moves) {
    std::vector<game::TCell> path{start};
    auto onBoard = [n](game::TCell c) { return c.Col >= 0 && c.Row >= 0 && c.Col < n && c.Row < n; };
    // The path doubles as the visited set, so backtracking only has to pop it.
    auto free = [&](game::TCell c) { return onBoard(c) && std::find(path.begin(), path.end(), c) == path.end(); };
    auto stuck = [&] {
        for (auto o : game::KnightOffsets)
            if (free({path.back().Col + o.Col, path.back().Row + o.Row})) return false;
        return true;
    };
    auto search = [&](auto&& self) -> bool {
        // Being stuck counts only at full length: with `moves` 3, the fourth cell must have no
        // free neighbour. A path stuck sooner finds nothing to push and backtracks.
        if (static_cast<int>(path.size()) == moves + 1) return stuck();
        for (auto o : game::KnightOffsets) {
            const game::TCell t{path.back().Col + o.Col, path.back().Row + o.Row};
            if (!free(t)) continue;
            path.push_back(t);
            if (self(self)) return true;
            path.pop_back();
        }
        return false;
    };
    // Empty means no such dead end exists from `start`.
    if (!search(search)) path.clear();
    return path;
}
