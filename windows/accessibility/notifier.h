// What a screen reader hears as the game goes on, the whole route in one place.
//
// A reader asks; the game tells. It asks the interfaces (accessibility.h, board_accessible.h)
// what stands on each cell, and those ask the board's ScreenReaderFacts, which the main
// window fills in from the game. It is told by the Notifier, the only sender of the
// board's and the status bar's notifications. The main window reports to it every change
// the game makes (CellChanged, BoardReset, PanelChanged), the board's keys (CursorMoved,
// FocusReturned) and what only a reader is told (Say); it flushes after a press, so that
// the move is told at once, and at a game's end with the end's text. Before any window
// opens over the board the Notifier flushes by itself, so that the move is told before
// the window.
//
// Changes are collected and sent together, each once: the cells' new names and
// descriptions, the status panels, then one announcement of the move: the knight's new
// cell and the counts. A move is announced, not told as a focus change: a reader that
// already stands on the cell (it clicked it, or the player pressed Return on it) says
// nothing for the focus. Nothing is collected while no assistive technology listens.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class BoardGrid;
class StatusBar;

namespace accessibility {

class Notifier : public QObject {
public:
    Notifier(BoardGrid* board, StatusBar* statusBar);
    ~Notifier() override;

    // A cell's text changed (a number, the knight arriving or leaving).
    void CellChanged(int col, int row);
    // The board was laid out anew (a new game, another size).
    void BoardReset();
    // A status panel's text changed.
    void PanelChanged(int panel);

    // Said at once.
    void Say(const QString& text);
    // An arrow key moved the current cell, which the reader then follows, or found the
    // board's edge, and the current cell is said again.
    void CursorMoved(bool moved);
    // The board has the keyboard focus again (at start, after a window over it closed):
    // the reader is told the current cell once Qt has told it the board's focus.
    void FocusReturned();

    // Sends what is pending, with `then` said after the move, before the counts (the end
    // of a game). It also runs by itself once control is back in the event loop, and as a
    // window opens over the board.
    void Flush(const QString& then = {});

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Schedule();
    void Announce(const QString& text);
    void FocusCell(QPoint cell);
    void Forget();
    // Tells the reader each cell whose name changed since it was last told.
    void TellCellNames();
    // The knight's old and new cells, whose descriptions carry the counts.
    void TellKnightCells(QPoint knight);
    void TellPanels();
    // What the move says: the new game's board, the knight's cell, `then`, the counts.
    QStringList MoveWords(QPoint knight, bool knightMoved, const QString& then) const;

    QPointer<BoardGrid> board_;
    QPointer<StatusBar> statusBar_;
    std::vector<QString> names_;  // each cell's name as last told, row by row
    std::vector<int> panels_;
    QPoint knight_{-1, -1};  // where the knight was last told to be
    bool changed_ = false;
    bool reset_ = false;
    bool scheduled_ = false;
    bool focusPending_ = false;
    QAccessible::Id announcer_ = 0;
};

}  // namespace accessibility
