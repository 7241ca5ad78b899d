// What a screen reader gets of our own widgets: the board as a table of cells, each
// named with its column, row and what stands on it and each pressable; the status bar's
// panels as labels; the credits as text.
#pragma once

#include <QPoint>
#include <QPointer>
#include <vector>

class BoardGrid;
class StatusBar;

namespace accessibility {

// Installs the interfaces for BoardGrid, StatusBar and ScrollingPanel.
void Install();

// The only sender of the board's and the status bar's notifications. Changes are
// collected and sent together, each once, in the order a screen reader speaks them: the
// cells' new names and the descriptions that carry the counts, the knight's cell taking
// the focus, the status panels. Nothing is collected while no assistive technology listens.
class Notifier {
public:
    Notifier(BoardGrid* board, StatusBar* statusBar);

    // A cell's text changed (a number, the knight arriving or leaving).
    void CellChanged(int col, int row);
    // The board was laid out anew (a new game, another size).
    void BoardReset();
    // A status panel's text changed.
    void PanelChanged(int panel);

    // Sends what is pending. It also runs by itself once control is back in the event
    // loop; whoever opens a window over the board calls it first, so the move is told
    // before the window.
    void Flush();

private:
    void Schedule();

    QPointer<BoardGrid> board_;
    QPointer<StatusBar> statusBar_;
    std::vector<QPoint> cells_;
    std::vector<int> panels_;
    QPoint knight_{-1, -1};  // where the focus was last told to be
    bool reset_ = false;
    bool scheduled_ = false;
};

}  // namespace accessibility
