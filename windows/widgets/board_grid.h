// The board: a grid of 30 × 30 cells with 1-pixel lines, inside a 2-pixel sunken
// border. It paints the lines, fills each cell and leaves the rest of the cell to
// its owner; it keeps a current cell with a dotted focus frame.
#pragma once

#include <QRegion>
#include <QWidget>
#include <functional>

#include "board_geometry.h"

// A frame on the rectangle's own outermost device pixels, as wide as the board's lines
// (one logical pixel at a whole scale), drawn with fills so that it stays on whole pixels.
void FrameRect(QPainter& p, const QRect& r, const QColor& colour);

class BoardGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int Border = board::Border;
    static constexpr int CellSize = board::CellSize;
    static constexpr int Pitch = board::Pitch;

    explicit BoardGrid(QWidget* parent = nullptr);

    // Also sizes the widget: N cells, N - 1 lines and the border, both ways.
    void setGridSize(int cols, int rows);
    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }

    int currentCol() const { return curCol_; }
    int currentRow() const { return curRow_; }
    void setCurrentRow(int row);
    void setCurrentCol(int col);

    // Client coordinates: the area inside the border. The rectangle onDrawCell draws in;
    // at a fractional scale the cell on the screen lies up to a pixel off it (cellArea).
    QRect cellRect(int col, int row) const;
    // Where the cell is on the screen, in widget coordinates.
    QRect cellArea(int col, int row) const;
    bool mouseToCell(int x, int y, int& col, int& row) const;
    // Schedules a repaint of one cell.
    void invalidateCell(int col, int row);
    // A left-button press and release on a cell, as a pointer makes them: what a screen
    // reader's press action does.
    void pressCell(int col, int row);

    // Draws the inside of a cell after the grid filled it with the cell colour.
    std::function<void(QPainter&, int col, int row, const QRect&)> onDrawCell;
    // Any button's press (including the second press of a double click) and release,
    // in client coordinates.
    std::function<void(Qt::MouseButton, int x, int y)> onMouseDown;
    std::function<void(Qt::MouseButton, int x, int y)> onMouseUp;
    // What a screen reader asks of the board (accessibility/notifier.h has the route):
    // what stands on a cell, where the knight is, whether it can jump to a cell now, and a
    // cell's longer description, spoken after its name.
    struct ScreenReaderFacts {
        std::function<QString(int col, int row)> what;
        std::function<QPoint()> knight;
        std::function<bool(int col, int row)> canJump;
        std::function<QString(int col, int row)> description;
    };
    ScreenReaderFacts facts;
    // Only while a screen reader runs: an arrow key moved the current cell, or would have
    // taken it off the board (moved is false); Return or Enter was pressed on a cell.
    std::function<void(bool moved)> onCursorKey;
    std::function<void(int col, int row)> onEnter;
    // The board took the keyboard focus.
    std::function<void()> onFocusIn;
    // Sees the region of every paint, in widget coordinates.
    std::function<void(const QRegion&)> onPainted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Nothing drawn depends on the focus or on the window being active: neither repaints.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void toDevicePixels(QPainter& p);
    QRect cellsReached(const QRegion& region) const;
    void paintCell(QPainter& p, int col, int row);
    void paintBorder(QPainter& p, int w, int h) const;
    static void paintFocusFrame(QPainter& p, const QRect& rect, int dot);
    void moveCurrentTo(int col, int row);
    // Every press and release, from the pointer or from pressCell, in widget coordinates.
    void press(Qt::MouseButton button, QPointF widgetPos, bool movesCurrent);
    void release(Qt::MouseButton button, QPointF widgetPos);
    void moveCurrentToPoint(QPointF widgetPos);
    // The device geometry last painted, and how far right and down of the widget's own
    // origin its first device pixel lies (under one pixel): presses map through them.
    board::Device device_;
    QPointF shift_;
    double ratio_ = 0;  // none painted yet: the widget's own ratio
    double ratio() const;
    board::Device device() const;
    // A client point in the device pixels of the board's inner area.
    QPointF toDevice(QPointF client) const;
    // The widget pixels a cell's device pixels touch: what repaints it.
    QRect cellCover(int col, int row) const;

    int cols_ = 0;
    int rows_ = 0;
    int curCol_ = 0;
    int curRow_ = 0;
    int wheelRemainder_ = 0;
};
