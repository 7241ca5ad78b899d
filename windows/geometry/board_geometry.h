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

// The board in device pixels at a device pixel ratio that need not be whole (a Wayland
// output at 1.5): whole-pixel cells all of one size, lines and border rings all of one
// width, so that nothing falls between two pixels. At a whole ratio it is the board in
// client pixels (`Logical`) multiplied by it; at any other it fits inside the widget's
// device pixels, which leaves a little to spare at the right and bottom (45-pixel cells
// and 1-pixel lines at 1.5). Cells are rounded down: rounded to the nearest, 1.25's 37.5
// would not fit.
struct Device {
    int cell = CellSize;
    int line = Line;  // also the width of each of the border's two rings

    constexpr int border() const { return 2 * line; }
    constexpr int pitch() const { return cell + line; }
    // Pixels for `cells` cells along one axis, the border included.
    constexpr int extent(int cells) const { return cells * pitch() - line + 2 * border(); }
    // Pixels inside the border.
    constexpr int innerExtent(int cells) const { return cells * pitch() - line; }
    // The first pixel inside the border of cell `i`; the cell spans `cell` pixels from there.
    constexpr int cellStart(int i) const { return i * pitch(); }
    // The cell a pixel inside the border falls in, or -1 where there is none.
    constexpr int cellAt(int client, int cells) const {
        return client < 0 || client >= innerExtent(cells) ? -1 : client / pitch();
    }
    // The cells that pixels `from` … `to` reach, clamped to the board: first > last when
    // they reach none.
    constexpr int firstCellReached(int from) const { return from < 0 ? 0 : from / pitch(); }
    constexpr int lastCellReached(int to, int cells) const { return std::min(to / pitch(), cells - 1); }
};

// The board in the widget's own pixels.
inline constexpr Device Logical{};
static_assert(Logical.border() == Border && Logical.pitch() == Pitch);

constexpr int Extent(int cells) { return Logical.extent(cells); }
constexpr int CellStart(int i) { return Logical.cellStart(i); }
constexpr int CellAt(int client, int cells) { return Logical.cellAt(client, cells); }

constexpr bool CellAt(int x, int y, int cols, int rows, int& col, int& row) {
    const int c = CellAt(x, cols), r = CellAt(y, rows);
    if (c < 0 || r < 0) return false;
    col = c;
    row = r;
    return true;
}

inline Device AtRatio(double ratio) {
    const auto whole = [](double v) { return std::max(1, static_cast<int>(std::floor(v + 1e-6))); };
    return Device{whole(CellSize * ratio), whole(ratio)};
}

}  // namespace board
