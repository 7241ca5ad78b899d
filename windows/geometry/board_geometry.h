// Where the board's cells are: the one description that the drawing, the press
// handling, the screen reader's view and the tests' views all use. Plain C++.
//
// Along either axis the widget is a 2-pixel border, then cells of 30 pixels with a
// 1-pixel line between two cells, then the border again. Client coordinates start
// inside the border. A line belongs to the cell before it; the border is no cell.
#pragma once

#include <algorithm>
#include <cmath>

namespace board {

inline constexpr int Border = 2;
inline constexpr int CellSize = 30;
inline constexpr int Line = 1;
inline constexpr int Pitch = CellSize + Line;  // a cell and the line after it

// Widget pixels for `cells` cells along one axis.
constexpr int Extent(int cells) { return cells * Pitch - Line + 2 * Border; }
// Client pixels inside the border.
constexpr int InnerExtent(int cells) { return cells * Pitch - Line; }

// The first client pixel of cell `i`; the cell spans CellSize pixels from there.
constexpr int CellStart(int i) { return i * Pitch; }

// The cell a client coordinate falls in, or -1 where there is none.
constexpr int CellAt(int client, int cells) {
    return client < 0 || client >= InnerExtent(cells) ? -1 : client / Pitch;
}

constexpr bool CellAt(int x, int y, int cols, int rows, int& col, int& row) {
    const int c = CellAt(x, cols), r = CellAt(y, rows);
    if (c < 0 || r < 0) return false;
    col = c;
    row = r;
    return true;
}

// The cells that client pixels `from` … `to` reach, clamped to the board: first > last
// when they reach none.
constexpr int FirstCellReached(int from) { return from < 0 ? 0 : from / Pitch; }
constexpr int LastCellReached(int to, int cells) { return to / Pitch < cells - 1 ? to / Pitch : cells - 1; }

// The board in device pixels at a device pixel ratio that need not be whole (a Wayland
// output at 1.5): whole-pixel cells all of one size, lines and border rings all of one
// width, so that nothing falls between two pixels. At a whole ratio it is the board
// above multiplied by it; at any other it fits inside the widget's device pixels, which
// leaves a little to spare at the right and bottom (45-pixel cells and 1-pixel lines at
// 1.5). Cells are rounded down: rounded to the nearest, 1.25's 37.5 would not fit.
struct Device {
    int cell = CellSize;
    int line = Line;  // also the width of each of the border's two rings

    int border() const { return 2 * line; }
    int pitch() const { return cell + line; }
    int extent(int cells) const { return cells * pitch() - line + 2 * border(); }
    int innerExtent(int cells) const { return cells * pitch() - line; }
    int cellStart(int i) const { return i * pitch(); }
    int cellAt(int client, int cells) const {
        return client < 0 || client >= innerExtent(cells) ? -1 : client / pitch();
    }
    int firstCellReached(int from) const { return from < 0 ? 0 : from / pitch(); }
    int lastCellReached(int to, int cells) const { return std::min(to / pitch(), cells - 1); }
};

inline Device AtRatio(double ratio) {
    const auto whole = [](double v) { return std::max(1, static_cast<int>(std::floor(v + 1e-6))); };
    return Device{whole(CellSize * ratio), whole(ratio)};
}

}  // namespace board
