#include "board_grid.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "classic_font.h"

namespace {
const QColor LineColour(192, 192, 192);
const QColor CellColour(255, 255, 255);
}

void FrameRect(QPainter& p, const QRect& r, const QColor& colour) {
    const QTransform toScreen = p.deviceTransform();
    const QRectF on = toScreen.mapRect(QRectF(r));
    const int left = qRound(on.left()), top = qRound(on.top());
    const int width = qRound(on.right()) - left, height = qRound(on.bottom()) - top;
    const int w = board::AtRatio(toScreen.m11()).line;
    p.save();
    p.setWorldTransform(toScreen.inverted() * p.worldTransform());  // device pixels
    p.fillRect(QRect(left, top, width, w), colour);
    p.fillRect(QRect(left, top + height - w, width, w), colour);
    p.fillRect(QRect(left, top, w, height), colour);
    p.fillRect(QRect(left + width - w, top, w, height), colour);
    p.restore();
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

double BoardGrid::ratio() const { return ratio_ > 0 ? ratio_ : devicePixelRatio(); }
board::Device BoardGrid::device() const { return ratio_ > 0 ? device_ : board::AtRatio(devicePixelRatio()); }

QPointF BoardGrid::toDevice(QPointF client) const {
    const double border = device().border();
    return (client + QPointF(Border, Border)) * ratio() - shift_ - QPointF(border, border);
}

QRect BoardGrid::cellArea(int col, int row) const {
    const board::Device d = device();
    const auto at = [&](int device, double shift) { return qRound((d.border() + device + shift) / ratio()); };
    const int left = at(d.cellStart(col), shift_.x()), top = at(d.cellStart(row), shift_.y());
    return QRect(left, top, at(d.cellStart(col) + d.cell, shift_.x()) - left,
                 at(d.cellStart(row) + d.cell, shift_.y()) - top);
}

bool BoardGrid::mouseToCell(int x, int y, int& col, int& row) const {
    const board::Device d = device();
    const QPointF at = toDevice(QPointF(x, y));
    const int c = d.cellAt(static_cast<int>(std::floor(at.x())), cols_);
    const int r = d.cellAt(static_cast<int>(std::floor(at.y())), rows_);
    if (c < 0 || r < 0) return false;
    col = c;
    row = r;
    return true;
}

// At a fractional scale a cell's device pixels reach into the logical pixels around it.
QRect BoardGrid::cellCover(int col, int row) const {
    const QRect area = cellArea(col, row);
    return ratio() == std::floor(ratio()) ? area : area.adjusted(-1, -1, 1, 1);
}

void BoardGrid::invalidateCell(int col, int row) { update(cellCover(col, row)); }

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

// In device pixels, `w` × `h` of them, each ring one line wide.
void BoardGrid::paintBorder(QPainter& p, int w, int h) const {
    const int r = device_.line;
    // Sunken border: shadow and dark shadow above and left, highlight and light below and right.
    p.fillRect(0, 0, w - r, r, QColor(128, 128, 128));
    p.fillRect(0, 0, r, h - r, QColor(128, 128, 128));
    p.fillRect(r, r, w - 3 * r, r, QColor(64, 64, 64));
    p.fillRect(r, r, r, h - 3 * r, QColor(64, 64, 64));
    p.fillRect(0, h - r, w, r, Qt::white);
    p.fillRect(w - r, 0, r, h, Qt::white);
    p.fillRect(r, h - 2 * r, w - 2 * r, r, LineColour);
    p.fillRect(w - 2 * r, r, r, h - 2 * r, LineColour);
}

// A dotted frame that inverts what it covers, like the platform's focus rectangle: dots
// `dot` device pixels square, one dot apart.
void BoardGrid::paintFocusFrame(QPainter& p, const QRect& rect, int dot) {
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int i = 0; i < rect.width(); i += 2 * dot) {
        p.fillRect(rect.left() + i, rect.top(), dot, dot, Qt::white);
        p.fillRect(rect.left() + i, rect.bottom() - dot + 1, dot, dot, Qt::white);
        if (i > 0 && i < rect.width() - dot) {
            p.fillRect(rect.left(), rect.top() + i, dot, dot, Qt::white);
            p.fillRect(rect.right() - dot + 1, rect.top() + i, dot, dot, Qt::white);
        }
    }
    p.restore();
}

// Drawn in whole device pixels from the first one the widget covers, at whatever scale
// the painter has (1.5 on a Wayland output at 1.5), so that no line falls between two.
void BoardGrid::toDevicePixels(QPainter& p) {
    const QTransform toScreen = p.deviceTransform();
    ratio_ = toScreen.m11();
    device_ = board::AtRatio(ratio_);
    const QPointF origin = toScreen.map(QPointF(0, 0));
    const QPointF first(std::ceil(origin.x() - 1e-6), std::ceil(origin.y() - 1e-6));
    shift_ = first - origin;
    p.setWorldTransform(QTransform::fromTranslate(first.x(), first.y()) * toScreen.inverted());
}

// The cells a region in widget coordinates touches, found in device pixels: columns across,
// rows down, empty where it touches none.
QRect BoardGrid::cellsReached(const QRegion& region) const {
    const board::Device& d = device_;
    const QRect logical = region.boundingRect();
    const QPointF inside(d.border(), d.border());
    const QPointF from = QPointF(logical.topLeft()) * ratio_ - shift_ - inside;
    const QPointF to = QPointF(logical.bottomRight() + QPoint(1, 1)) * ratio_ - shift_ - inside;
    const QRect bounds = QRect(QPoint(static_cast<int>(std::floor(from.x())), static_cast<int>(std::floor(from.y()))),
                               QPoint(static_cast<int>(std::ceil(to.x())) - 1, static_cast<int>(std::ceil(to.y())) - 1)) &
                         QRect(0, 0, d.innerExtent(cols_), d.innerExtent(rows_));
    if (bounds.isEmpty()) return {};
    return QRect(QPoint(d.firstCellReached(bounds.left()), d.firstCellReached(bounds.top())),
                 QPoint(d.lastCellReached(bounds.right(), cols_), d.lastCellReached(bounds.bottom(), rows_)));
}

// One cell, the painter at the inner area's first device pixel.
void BoardGrid::paintCell(QPainter& p, int col, int row) {
    // The classic white: numbers, frames and the knight's picture were drawn for it, and a
    // dark desktop palette would take their contrast away.
    const QColor cellColour = CellColour;
    const board::Device& d = device_;
    const QRect area(d.cellStart(col), d.cellStart(row), d.cell, d.cell);
    const QRect rect = cellRect(col, row);
    const double scale = static_cast<double>(d.cell) / CellSize;
    p.save();
    p.fillRect(area, cellColour);
    // The contents in the cell's logical pixels, laid exactly on its device ones.
    p.setWorldTransform(QTransform::fromTranslate(-rect.left(), -rect.top()) * QTransform::fromScale(scale, scale) *
                        QTransform::fromTranslate(area.left(), area.top()) * p.worldTransform());
    p.setBrush(cellColour);
    p.setFont(font());
    if (onDrawCell) onDrawCell(p, col, row, rect);
    p.restore();
    if (col == curCol_ && row == curRow_) paintFocusFrame(p, area, d.line);
}

void BoardGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    toDevicePixels(p);
    const board::Device& d = device_;
    const int w = d.extent(cols_);
    const int h = d.extent(rows_);
    if (ratio_ != std::floor(ratio_)) {
        // What whole cells leave of the widget, right and below, has the window's background.
        const QRegion spare = QRegion(-1, -1, static_cast<int>(std::ceil(width() * ratio_)) + 2,
                                      static_cast<int>(std::ceil(height() * ratio_)) + 2) -
                              QRegion(0, 0, w, h);
        for (const QRect& r : spare) p.fillRect(r, palette().color(QPalette::Window));
    }
    paintBorder(p, w, h);
    p.translate(d.border(), d.border());
    const QRect inner(0, 0, d.innerExtent(cols_), d.innerExtent(rows_));
    p.setClipRect(inner);
    p.fillRect(inner, LineColour);  // the lines; the cells cover the rest
    const QRegion& region = event->region();
    const QRect cells = cellsReached(region);
    for (int col = cells.left(); col <= cells.right(); ++col)
        for (int row = cells.top(); row <= cells.bottom(); ++row)
            if (region.intersects(cellCover(col, row))) paintCell(p, col, row);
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
    const QPointF centre = QRectF(cellArea(col, row)).center();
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
