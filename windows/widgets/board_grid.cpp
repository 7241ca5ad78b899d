#include "board_grid.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "classic_font.h"

namespace {
const QColor LineColour(192, 192, 192);
const QColor CellColour(255, 255, 255);
}

void FrameRect(QPainter& p, const QRect& r, const QColor& colour) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

BoardGrid::BoardGrid(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(classic_font::Font(classic_font::Numbers, true));
}

void BoardGrid::setGridSize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    curCol_ = std::clamp(curCol_, 0, std::max(0, cols - 1));
    curRow_ = std::clamp(curRow_, 0, std::max(0, rows - 1));
    setFixedSize(board::Extent(cols), board::Extent(rows));
    update();
}

void BoardGrid::setCurrentRow(int row) { moveCurrentTo(curCol_, row); }
void BoardGrid::setCurrentCol(int col) { moveCurrentTo(col, curRow_); }

QRect BoardGrid::cellRect(int col, int row) const {
    return QRect(board::CellStart(col), board::CellStart(row), CellSize, CellSize);
}

bool BoardGrid::mouseToCell(int x, int y, int& col, int& row) const {
    return board::CellAt(x, y, cols_, rows_, col, row);
}

void BoardGrid::invalidateCell(int col, int row) { update(widgetCellRect(col, row)); }

void BoardGrid::moveCurrentTo(int col, int row) {
    if (cols_ > 0) col = std::clamp(col, 0, cols_ - 1);
    if (rows_ > 0) row = std::clamp(row, 0, rows_ - 1);
    // The old and the new current cell are both repainted, even when they are one cell.
    invalidateCell(curCol_, curRow_);
    curCol_ = col;
    curRow_ = row;
    invalidateCell(curCol_, curRow_);
}

void BoardGrid::moveCurrentToPoint(QPointF widgetPos) {
    int col = 0;
    int row = 0;
    const QPoint p = widgetPos.toPoint() - QPoint(Border, Border);
    if (mouseToCell(p.x(), p.y(), col, row) && (col != curCol_ || row != curRow_)) moveCurrentTo(col, row);
}

void BoardGrid::paintBorder(QPainter& p) const {
    const int w = width();
    const int h = height();
    // Sunken border: shadow and dark shadow above and left, highlight and light below and right.
    p.fillRect(0, 0, w - 1, 1, QColor(128, 128, 128));
    p.fillRect(0, 0, 1, h - 1, QColor(128, 128, 128));
    p.fillRect(1, 1, w - 3, 1, QColor(64, 64, 64));
    p.fillRect(1, 1, 1, h - 3, QColor(64, 64, 64));
    p.fillRect(0, h - 1, w, 1, Qt::white);
    p.fillRect(w - 1, 0, 1, h, Qt::white);
    p.fillRect(1, h - 2, w - 2, 1, LineColour);
    p.fillRect(w - 2, 1, 1, h - 2, LineColour);
}

// A dotted frame that inverts what it covers, like the platform's focus rectangle.
void BoardGrid::paintFocusFrame(QPainter& p, const QRect& rect) {
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int i = 0; i < CellSize; i += 2) {
        p.fillRect(rect.left() + i, rect.top(), 1, 1, Qt::white);
        p.fillRect(rect.left() + i, rect.bottom(), 1, 1, Qt::white);
        if (i > 0 && i < CellSize - 1) {
            p.fillRect(rect.left(), rect.top() + i, 1, 1, Qt::white);
            p.fillRect(rect.right(), rect.top() + i, 1, 1, Qt::white);
        }
    }
    p.restore();
}

void BoardGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    paintBorder(p);
    const int w = width();
    const int h = height();
    p.translate(Border, Border);
    const QRect inner(0, 0, w - 2 * Border, h - 2 * Border);
    p.setClipRect(inner);
    p.fillRect(inner, LineColour);  // the lines; the cells cover the rest
    const QRegion region = event->region().translated(-Border, -Border);
    // The classic white: numbers, frames and the knight's picture were drawn for it, and a
    // dark desktop palette would take their contrast away.
    const QColor cellColour = CellColour;
    // Only the cells the region touches.
    const QRect bounds = region.boundingRect() & inner;
    const int firstCol = bounds.isEmpty() ? cols_ : board::FirstCellReached(bounds.left());
    const int lastCol = board::LastCellReached(bounds.right(), cols_);
    const int firstRow = board::FirstCellReached(bounds.top());
    const int lastRow = board::LastCellReached(bounds.bottom(), rows_);
    for (int col = firstCol; col <= lastCol; ++col) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const QRect rect = cellRect(col, row);
            if (!region.intersects(rect)) continue;
            p.save();
            p.setBrush(cellColour);
            p.setFont(font());
            p.fillRect(rect, cellColour);
            if (onDrawCell) onDrawCell(p, col, row, rect);
            p.restore();
            if (col == curCol_ && row == curRow_) paintFocusFrame(p, rect);
        }
    }
    if (onPainted) onPainted(event->region());
}

void BoardGrid::press(Qt::MouseButton button, QPointF widgetPos, bool movesCurrent) {
    if (movesCurrent && button == Qt::LeftButton) moveCurrentToPoint(widgetPos);
    const QPoint p = widgetPos.toPoint() - QPoint(Border, Border);
    if (onMouseDown) onMouseDown(button, p.x(), p.y());
}

void BoardGrid::release(Qt::MouseButton button, QPointF widgetPos) {
    const QPoint p = widgetPos.toPoint() - QPoint(Border, Border);
    if (onMouseUp) onMouseUp(button, p.x(), p.y());
}

void BoardGrid::pressCell(int col, int row) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    const QPointF centre = QRectF(widgetCellRect(col, row)).center();
    press(Qt::LeftButton, centre, true);
    release(Qt::LeftButton, centre);
}

void BoardGrid::mousePressEvent(QMouseEvent* event) { press(event->button(), event->position(), true); }

// The second press of a double click moves the knight but not the current cell.
void BoardGrid::mouseDoubleClickEvent(QMouseEvent* event) { press(event->button(), event->position(), false); }

void BoardGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) moveCurrentToPoint(event->position());
}

void BoardGrid::mouseReleaseEvent(QMouseEvent* event) { release(event->button(), event->position()); }

void BoardGrid::wheelEvent(QWheelEvent* event) {
    wheelRemainder_ += event->angleDelta().y();
    while (wheelRemainder_ <= -120) {
        wheelRemainder_ += 120;
        if (curRow_ + 1 < rows_) moveCurrentTo(curCol_, curRow_ + 1);
    }
    while (wheelRemainder_ >= 120) {
        wheelRemainder_ -= 120;
        if (curRow_ > 0) moveCurrentTo(curCol_, curRow_ - 1);
    }
    event->accept();
}

// The board swallows every key (menu shortcuts are handled before this), but for a player
// with a screen reader: the arrows move the current cell, Return and Enter press it.
void BoardGrid::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (!QAccessible::isActive() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return;
    int col = curCol_;
    int row = curRow_;
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Held down, it would also press whatever window the move opens.
        if (!event->isAutoRepeat() && onEnter) onEnter(curCol_, curRow_);
        return;
    default:
        return;
    }
    const bool moved = col >= 0 && row >= 0 && col < cols_ && row < rows_;
    if (moved) moveCurrentTo(col, row);
    if (onCursorKey) onCursorKey(moved);
}

void BoardGrid::focusInEvent(QFocusEvent* event) {
    event->accept();
    if (onFocusIn) onFocusIn();
}
void BoardGrid::focusOutEvent(QFocusEvent* event) { event->accept(); }

bool BoardGrid::event(QEvent* event) {
    // QWidget repaints everything on activation when the palette's active and inactive
    // colours differ; the board's colours are its own.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        QEvent change(QEvent::ActivationChange);
        changeEvent(&change);
        return true;
    }
    return QWidget::event(event);
}
