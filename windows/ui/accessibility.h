// What a screen reader gets of our own widgets: the board as a grid of cells, each
// named with its column, row, what stands on it and whether the knight can jump there,
// and each pressable; the status bar's panels as labels; the credits as text. Also every
// word the game says only to a screen reader.
#pragma once

#include <QAccessible>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <vector>

class BoardGrid;
class QAction;
class StatusBar;

namespace accessibility {

// Installs the interfaces for BoardGrid, StatusBar and ScrollingPanel, and for the menu
// items named with SetName.
void Install();

// A menu item's name for a screen reader where its caption reads badly ("9x 9"); the
// caption shown stays as it is.
void SetName(QAction* item, const QString& name);

// The words said only to a screen reader.
namespace words {
QString Size(int n);  // "5 x 5", as the menus and tabs write it
QString Board(int cols, int rows);
QString Cell(int col, int row, const QString& what, bool canJump);
QString NoMove();
// The status bar's two counts, moves made first.
QString Counts(const StatusBar& bar);
// Parts of one utterance.
QString Joined(const QStringList& parts);
}  // namespace words

// The only sender of the board's and the status bar's notifications. Changes are
// collected and sent together, each once: the cells' new names and descriptions, the
// status panels, then one announcement of the move: the knight's new cell and the counts.
// A move is announced, not told as a focus change: a reader that already stands on the
// cell (it clicked it, or the player pressed Return on it) says nothing for the focus.
// Nothing is collected while no assistive technology listens.
class Notifier {
public:
    Notifier(BoardGrid* board, StatusBar* statusBar);
    ~Notifier();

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

    // Sends what is pending, with `then` said after the move, before the counts (the end of
    // a game). It also
    // runs by itself once control is back in the event loop; whoever opens a window over
    // the board calls it first, so the move is told before the window.
    void Flush(const QString& then = {});

private:
    void Schedule();
    void Announce(const QString& text);
    void FocusCell(QPoint cell);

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
