#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "board_grid.h"
#include "scrolling_panel.h"
#include "status_bar.h"

namespace accessibility {

namespace {

class BoardAccessible;

// A part of one of our widgets with no object and no children of its own: a board cell,
// a status panel. Its widget says whether it is still valid and where it lives.
class PartAccessible : public QAccessibleInterface {
public:
    explicit PartAccessible(QWidget* owner) : owner_(owner) {}
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

private:
    QPointer<QWidget> owner_;
};

// One cell of the board. Cells are created when first asked for and live as long as
// the board's layout: a new size makes new ones. Its press action is a press on it.
class CellAccessible : public PartAccessible,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(BoardGrid* board, int col, int row) : PartAccessible(board), board_(board), col_(col), row_(row) {}

    bool isValid() const override { return board_ && col_ < board_->colCount() && row_ < board_->rowCount(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override {
        if (!board_) return {};
        if (t == QAccessible::Description)
            return board_->cellDescription ? board_->cellDescription(col_, row_) : QString();
        if (t != QAccessible::Name) return {};
        const QString what = board_->describeCell ? board_->describeCell(col_, row_) : QString();
        return QCoreApplication::translate("Accessibility", "Столбец %1, строка %2: %3")
            .arg(col_ + 1)
            .arg(row_ + 1)
            .arg(what);
    }

    QRect rect() const override {
        if (!board_) return {};
        const QRect r = board_->cellRect(col_, row_).translated(BoardGrid::Border, BoardGrid::Border);
        return QRect(board_->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        if (board_ && board_->knightCell && board_->knightCell() == QPoint(col_, row_)) s.focused = board_->hasFocus();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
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

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<BoardGrid> board_;
    int col_, row_;
};

class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardAccessible(BoardGrid* board) : QAccessibleWidget(board, QAccessible::Table), board_(board) {}
    ~BoardAccessible() override { Forget(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QCoreApplication::translate("Accessibility", "Доска %1 × %2").arg(board_->colCount()).arg(board_->rowCount());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return board_->colCount() * board_->rowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return Cell(index % board_->colCount(), index / board_->colCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface())
            return cell->rowIndex() * board_->colCount() + cell->columnIndex();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = board_->mapFromGlobal(QPoint(x, y)) - QPoint(BoardGrid::Border, BoardGrid::Border);
        int col = 0, row = 0;
        return board_->mouseToCell(p.x(), p.y(), col, row) ? Cell(col, row) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (!board_->hasFocus() || !board_->knightCell) return nullptr;
        const QPoint knight = board_->knightCell();
        return Cell(knight.x(), knight.y());
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= board_->rowCount() || column >= board_->colCount()) return nullptr;
        return Cell(column, row);
    }
    int columnCount() const override { return board_->colCount(); }
    int rowCount() const override { return board_->rowCount(); }
    QString columnDescription(int column) const override {
        return QCoreApplication::translate("Accessibility", "Столбец %1").arg(column + 1);
    }
    QString rowDescription(int row) const override {
        return QCoreApplication::translate("Accessibility", "Строка %1").arg(row + 1);
    }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

    QAccessibleInterface* Cell(int col, int row) const {
        const int key = row * 1000 + col;
        if (const auto id = cells_.value(key)) return QAccessible::accessibleInterface(id);
        auto* cell = new CellAccessible(board_, col, row);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    void Forget() {
        for (const auto id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

private:
    BoardGrid* board_;
    mutable QHash<int, QAccessible::Id> cells_;
};

// A status panel: a label whose text is the panel's.
class PanelAccessible : public PartAccessible {
public:
    PanelAccessible(StatusBar* bar, int panel) : PartAccessible(bar), bar_(bar), panel_(panel) {}
    bool isValid() const override { return bar_; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override {
        return bar_ && t == QAccessible::Name ? bar_->panelText(panel_) : QString();
    }
    QRect rect() const override {
        if (!bar_) return {};
        const QRect r(panel_ * StatusBar::PanelWidth, 0, StatusBar::PanelWidth, StatusBar::Height);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<StatusBar> bar_;
    int panel_;
};

class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar), bar_(bar) {}
    ~StatusBarAccessible() override {
        for (const auto id : std::as_const(panels_)) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return bar_->panelCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (const auto id = panels_.value(index)) return QAccessible::accessibleInterface(id);
        auto* panel = new PanelAccessible(bar_, index);
        panels_.insert(index, QAccessible::registerAccessibleInterface(panel));
        return panel;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = panels_.cbegin(); it != panels_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }

private:
    StatusBar* bar_;
    mutable QHash<int, QAccessible::Id> panels_;
};

// The credits: text, read whole whether or not they are scrolling by.
class CreditsAccessible : public QAccessibleWidget {
public:
    explicit CreditsAccessible(ScrollingPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText), panel_(panel) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return panel_->lines().join(QLatin1Char('\n')).simplified();
        return QAccessibleWidget::text(t);
    }

private:
    ScrollingPanel* panel_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("BoardGrid")) return new BoardAccessible(static_cast<BoardGrid*>(object));
    if (className == QLatin1String("StatusBar")) return new StatusBarAccessible(static_cast<StatusBar*>(object));
    if (className == QLatin1String("ScrollingPanel"))
        return new CreditsAccessible(static_cast<ScrollingPanel*>(object));
    return nullptr;
}

QAccessibleInterface* CellOf(BoardGrid* board, int col, int row) {
    auto* iface = QAccessible::queryAccessibleInterface(board);
    auto* table = iface ? iface->tableInterface() : nullptr;
    return table ? table->cellAt(row, col) : nullptr;
}

}  // namespace

void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    QAccessible::installFactory(Factory);
}

Notifier::Notifier(BoardGrid* board, StatusBar* statusBar) : board_(board), statusBar_(statusBar) {}

void Notifier::Schedule() {
    if (scheduled_ || !board_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        board_, [this] {
            if (scheduled_) Flush();
        },
        Qt::QueuedConnection);
}

void Notifier::CellChanged(int col, int row) {
    if (!QAccessible::isActive()) return;
    const QPoint cell(col, row);
    if (!reset_ && std::find(cells_.begin(), cells_.end(), cell) == cells_.end()) cells_.push_back(cell);
    Schedule();
}

void Notifier::BoardReset() {
    if (!QAccessible::isActive()) return;
    reset_ = true;
    cells_.clear();  // every cell is new
    Schedule();
}

void Notifier::PanelChanged(int panel) {
    if (!QAccessible::isActive()) return;
    if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end()) panels_.push_back(panel);
    Schedule();
}

void Notifier::Flush() {
    scheduled_ = false;
    if (!board_ || !statusBar_ || !QAccessible::isActive()) {
        cells_.clear();
        panels_.clear();
        reset_ = false;
        return;
    }
    const QPoint knight = board_->knightCell ? board_->knightCell() : QPoint(-1, -1);
    const bool knightMoved = reset_ || knight != knight_;
    if (!knightMoved && cells_.empty() && panels_.empty()) return;
    if (reset_) {
        QAccessibleTableModelChangeEvent event(board_, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    } else if (knightMoved && std::find(cells_.begin(), cells_.end(), knight) == cells_.end()) {
        cells_.push_back(knight);  // the cell entered reads "конь" now
    }
    for (const QPoint& cell : std::as_const(cells_)) {
        if (QAccessibleInterface* iface = CellOf(board_, cell.x(), cell.y())) {
            QAccessibleEvent event(iface, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    // The counts go with the knight: told before the focus, so that a reader that keeps
    // descriptions reads the new ones when it follows the focus.
    if (knightMoved && !reset_) {
        for (const QPoint& cell : {knight_, knight}) {
            if (QAccessibleInterface* iface = CellOf(board_, cell.x(), cell.y())) {
                QAccessibleEvent event(iface, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    [[maybe_unused]] bool countsWithFocus = false;  // read only where announcements exist
    if (knightMoved && board_->hasFocus()) {
        if (QAccessibleInterface* iface = CellOf(board_, knight.x(), knight.y())) {
            QAccessibleEvent event(iface, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
            countsWithFocus = true;
        }
    }
    knight_ = knight;
    reset_ = false;
    cells_.clear();

    QStringList told;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(statusBar_);
    for (const int panel : std::as_const(panels_)) {
        if (QAccessibleInterface* label = bar ? bar->child(panel) : nullptr) {
            QAccessibleEvent event(label, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
            told << statusBar_->panelText(panel);
        }
    }
    panels_.clear();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The focused knight's cell already reads the counts in its description; said again
    // here, a reader that speaks announcements too would say them twice.
    if (!told.isEmpty() && !countsWithFocus) {
        QAccessibleAnnouncementEvent event(statusBar_, told.join(QStringLiteral(". ")));
        QAccessible::updateAccessibility(&event);
    }
#endif
}

}  // namespace accessibility
