/*
 * Turns the board widget into an accessible object whose children are its cells, addressed by
 * index, screen point, or row and column. These lookups end in Cell, which creates a cell's
 * interface once and registers it with Qt, so later requests get the same object. Cells store only
 * their position and read the name, description, focus and rectangle from the board on each
 * request. A reset or the board interface's destruction drops them through Forget. A press travels
 * the other way, queued to the board.
 */
#include "board_accessible.h"

#include <QApplication>
#include <QCoreApplication>

#include "board_grid.h"
#include "words.h"

namespace accessibility {

CellAccessible::CellAccessible(BoardGrid* board, int col, int row)
    : PartAccessible(board), board_(board), col_(col), row_(row) {}

// Tested against the board's present size: a cell at column 6 stops being valid when the board
// shrinks to 5 columns.
bool CellAccessible::isValid() const { return board_ && col_ < board_->colCount() && row_ < board_->rowCount(); }

QString CellAccessible::text(QAccessible::Text t) const {
    if (!board_) return {};
    const BoardGrid::ScreenReaderFacts& facts = board_->facts;
    if (t == QAccessible::Description) return facts.description ? facts.description(col_, row_) : QString();
    if (t != QAccessible::Name) return {};
    // Each fact may be unset. Without them the name is built from the position alone, with no jump
    // offered.
    const QString what = facts.what ? facts.what(col_, row_) : QString();
    return words::Cell(col_, row_, what, facts.canJump && facts.canJump(col_, row_));
}

QRect CellAccessible::rect() const {
    if (!board_) return {};
    const QRect r = board_->cellArea(col_, row_);
    return QRect(board_->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State s;
    s.focusable = true;
    // The focus is the current cell, which the arrows move while a screen reader runs.
    if (board_ && board_->currentCol() == col_ && board_->currentRow() == row_) s.focused = board_->hasFocus();
    return s;
}

void* CellAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Each interface is a separate base at its own address, so the cast must name the exact base
    // before the type is lost in void*.
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

void CellAccessible::doAction(const QString& name) {
    if (name != pressAction() || !board_) return;
    // Queued: a move that ends the game opens modal windows, which must not run
    // inside the screen reader's call.
    QMetaObject::invokeMethod(
        board_, [board = board_, col = col_, row = row_] {
            // The pointer cannot reach the board under a modal window, nor can this.
            if (!board || !board->isEnabled() || !board->isVisible()) return;
            const QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != board->window()) return;
            board->pressCell(col, row);
        },
        Qt::QueuedConnection);
}

BoardAccessible::BoardAccessible(BoardGrid* board) : QAccessibleWidget(board, QAccessible::Pane), board_(board) {}

QString BoardAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) return words::Board(board_->colCount(), board_->rowCount());
    return QAccessibleWidget::text(t);
}

int BoardAccessible::childCount() const { return board_->colCount() * board_->rowCount(); }

// Cells are numbered row by row: with 5 columns, index 7 is column 2, row 1, and indexOfChild
// gives 1 * 5 + 2 = 7 back. The range check also keeps an empty board from dividing by zero.
QAccessibleInterface* BoardAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return Cell(index % board_->colCount(), index / board_->colCount());
}

int BoardAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface())
        return cell->rowIndex() * board_->colCount() + cell->columnIndex();
    return -1;
}

QAccessibleInterface* BoardAccessible::childAt(int x, int y) const {
    const QPoint p = board_->mapFromGlobal(QPoint(x, y)) - QPoint(BoardGrid::Border, BoardGrid::Border);
    int col = 0, row = 0;
    return board_->mouseToCell(p.x(), p.y(), col, row) ? Cell(col, row) : nullptr;
}

QAccessibleInterface* BoardAccessible::focusChild() const {
    if (!board_->hasFocus()) return nullptr;
    return Cell(board_->currentCol(), board_->currentRow());
}

void* BoardAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* BoardAccessible::cellAt(int row, int column) const {
    // Positions off the board give null, including the (-1, -1) that the Notifier uses for no
    // knight.
    if (row < 0 || column < 0 || row >= board_->rowCount() || column >= board_->colCount()) return nullptr;
    return Cell(column, row);
}

int BoardAccessible::columnCount() const { return board_->colCount(); }
int BoardAccessible::rowCount() const { return board_->rowCount(); }

QString BoardAccessible::columnDescription(int column) const {
    return QCoreApplication::translate("Accessibility", "Столбец %1").arg(column + 1);
}

QString BoardAccessible::rowDescription(int row) const {
    return QCoreApplication::translate("Accessibility", "Строка %1").arg(row + 1);
}

QAccessibleInterface* BoardAccessible::Cell(int col, int row) const {
    // Unique while the board has fewer than 1000 columns: row 2, column 3 gives 2003. A missing
    // key yields id 0, which Qt gives to no interface.
    const int key = row * 1000 + col;
    if (const auto id = cells_.value(key)) return QAccessible::accessibleInterface(id);
    auto* cell = new CellAccessible(board_, col, row);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// Deletes the cell objects themselves, so a cell pointer must not be kept across a reset.
void BoardAccessible::Forget() {
    for (const auto id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

QAccessibleInterface* CellOf(BoardGrid* board, int col, int row) {
    auto* iface = QAccessible::queryAccessibleInterface(board);
    auto* table = iface ? iface->tableInterface() : nullptr;
    return table ? table->cellAt(row, col) : nullptr;
}


}  // namespace accessibility
