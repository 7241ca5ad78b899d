// What a screen reader gets of our own widgets: the board as a table of cells, each
// named with its column, row and what stands on it; the status bar's panels as labels;
// the credits as text.
#pragma once

class QWidget;

namespace accessibility {

// Installs the interfaces for BoardGrid, StatusBar and ScrollingPanel.
void Install();

// A cell's text changed (a number, the knight arriving or leaving).
void CellChanged(QWidget* board, int col, int row);
// The knight stands on this cell now: it takes the focus.
void KnightMoved(QWidget* board, int col, int row);
// The board was laid out anew (a new game, another size).
void BoardReset(QWidget* board);
// A status panel's text changed.
void PanelChanged(QWidget* statusBar, int panel);

}  // namespace accessibility
