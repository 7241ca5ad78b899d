// Everything the rules ask of the screen. The window implements it; tests put a
// recording fake in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

class GameView {
public:
    virtual ~GameView() = default;

    // Resize the board grid (and the window around it) to cols × rows cells.
    virtual void FitBoard(int cols, int rows) = 0;
    // The grid's current cell: the row is set first, then the column.
    virtual void SetCurrentCell(int row, int col) = 0;
    // Draw one cell as it now stands.
    virtual void DrawCell(int col, int row) = 0;
    // The cell under a point of the grid's client area, if any.
    virtual bool MouseToCell(int x, int y, int& col, int& row) const = 0;
    // Panel 0: possible moves; panel 1: moves made. Text is UTF-8, valid for the call only.
    virtual void SetStatusText(int panel, std::string_view text) = 0;
    // A plain modal message with an OK button. Text is UTF-8.
    virtual void ShowMessage(const std::string& text) = 0;
    // A one-line modal input. Caption, prompt and the starting text are UTF-8;
    // the answer comes back as Windows-1251 bytes, or nothing on Cancel.
    virtual std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) = 0;
    // Show the records window modally on the given 0-based tab.
    virtual void ShowRecords(int page) = 0;
    // The records table as the file holds it now (another game may have written it since),
    // with this run's own changes: a finished game is judged against it.
    virtual void RefreshRecords() {}
};

}  // namespace game
