#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "board_grid.h"
#include "scrolling_panel.h"
#include "status_bar.h"

namespace accessibility {

namespace words {

// Each text written out in full where it is used, so that lupdate finds it.
QString Size(int n) { return QCoreApplication::translate("Accessibility", "%1 x %2").arg(n).arg(n); }
QString Board(int cols, int rows) {
    return QCoreApplication::translate("Accessibility", "Доска %1 x %2").arg(cols).arg(rows);
}
QString Cell(int col, int row, const QString& what, bool canJump) {
    const QString cell =
        QCoreApplication::translate("Accessibility", "Столбец %1, строка %2: %3").arg(col + 1).arg(row + 1).arg(what);
    return canJump ? cell + QCoreApplication::translate("Accessibility", ", можно прыгнуть") : cell;
}
QString NoMove() { return QCoreApplication::translate("Accessibility", "Сюда прыгнуть нельзя"); }
QString Counts(const StatusBar& bar) { return Joined({bar.panelText(1), bar.panelText(0)}); }
QString Joined(const QStringList& parts) {
    QStringList said;
    for (const QString& part : parts)
        if (!part.isEmpty()) said << part;
    return said.join(QStringLiteral(". "));
}

}  // namespace words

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
        return words::Cell(col_, row_, what, board_->canJump && board_->canJump(col_, row_));
    }

    QRect rect() const override {
        if (!board_) return {};
        const QRect r = board_->cellRect(col_, row_).translated(BoardGrid::Border, BoardGrid::Border);
        return QRect(board_->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        // The focus is the current cell, which the arrows move while a screen reader runs.
        if (board_ && board_->currentCol() == col_ && board_->currentRow() == row_) s.focused = board_->hasFocus();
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

// A pane, not a table, though it offers the table interface: a reader reads a whole row
// of a table when the focus changes rows, and a knight's move always does.
class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardAccessible(BoardGrid* board) : QAccessibleWidget(board, QAccessible::Pane), board_(board) {}
    ~BoardAccessible() override { Forget(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return words::Board(board_->colCount(), board_->rowCount());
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
        if (!board_->hasFocus()) return nullptr;
        return Cell(board_->currentCol(), board_->currentRow());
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

// What is said: a notification of the status bar that shows itself with each thing to say
// (or, where Qt can announce, announces it), which a reader speaks however the focus stands
// and, being a notification, never drops as one of many events in a short time (Orca 48
// drops the second of two announcements of the board within 0.1 s). It is no child the
// status bar lists, so that nothing reads it but as it speaks.
class AnnouncerAccessible : public PartAccessible {
public:
    explicit AnnouncerAccessible(StatusBar* bar) : PartAccessible(bar), bar_(bar) {}
    bool isValid() const override { return bar_; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    QRect rect() const override { return {}; }
    QAccessible::State state() const override { return {}; }
    void Show(const QString& text) { text_ = text; }

private:
    QPointer<StatusBar> bar_;
    QString text_;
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

constexpr char NameProperty[] = "prygunetsAccessibleName";

// A menu item with a name of its own: what Qt's menu item offers, but the name. Qt asks
// for an action's interface before it makes its own.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QAction* action, QMenu* menu) : action_(action), menu_(menu) {}
    bool isValid() const override { return action_ && menu_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        if (t == QAccessible::Name) return action_->property(NameProperty).toString();
        if (t == QAccessible::Accelerator) return action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = menu_->actionGeometry(action_);
        return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.focusable = true;
        s.disabled = !action_->isEnabled();
        s.invisible = !action_->isVisible() || !menu_->isVisible();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.focused = s.hotTracked = menu_->activeAction() == action_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid() || !action_->isEnabled()) return;
        menu_->setActiveAction(action_);
        action_->trigger();
        menu_->hide();
    }

private:
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("QAction") && object && !object->property(NameProperty).toString().isEmpty()) {
        auto* action = static_cast<QAction*>(object);
        for (QObject* owner : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner)) return new MenuItemAccessible(action, menu);
        return nullptr;
    }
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

void SetName(QAction* item, const QString& name) { item->setProperty(NameProperty, name); }

void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    QAccessible::installFactory(Factory);
}

Notifier::Notifier(BoardGrid* board, StatusBar* statusBar) : board_(board), statusBar_(statusBar) {}

Notifier::~Notifier() {
    if (announcer_) QAccessible::deleteAccessibleInterface(announcer_);
}

void Notifier::Schedule() {
    if (scheduled_ || !board_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        board_, [this] {
            if (scheduled_) Flush();
        },
        Qt::QueuedConnection);
}

void Notifier::CellChanged(int, int) {
    if (!QAccessible::isActive()) return;
    changed_ = true;  // the names are compared, all of them: what a jump reaches changes too
    Schedule();
}

void Notifier::BoardReset() {
    if (!QAccessible::isActive()) return;
    reset_ = true;
    Schedule();
}

void Notifier::PanelChanged(int panel) {
    if (!QAccessible::isActive()) return;
    if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end()) panels_.push_back(panel);
    Schedule();
}

void Notifier::Announce(const QString& text) {
    if (!board_ || !statusBar_ || text.isEmpty()) return;
    auto* announcer = static_cast<AnnouncerAccessible*>(QAccessible::accessibleInterface(announcer_));
    if (!announcer) {
        announcer = new AnnouncerAccessible(statusBar_);
        announcer_ = QAccessible::registerAccessibleInterface(announcer);
    }
    announcer->Show(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Where Qt can announce, the words go as they are. A reader that speaks a shown
    // notification may read a name it keeps from before (Orca 48 does), and says
    // "notification" first.
    QAccessibleAnnouncementEvent event(announcer, text);
#else
    QAccessibleEvent event(announcer, QAccessible::ObjectShow);
#endif
    QAccessible::updateAccessibility(&event);
}

void Notifier::Say(const QString& text) {
    if (!QAccessible::isActive()) return;
    Flush();  // what happened before is said first
    Announce(text);
}

void Notifier::FocusCell(QPoint cell) {
    if (!board_ || !board_->hasFocus()) return;
    if (QAccessibleInterface* iface = CellOf(board_, cell.x(), cell.y())) {
        QAccessibleEvent event(iface, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void Notifier::CursorMoved(bool moved) {
    if (!QAccessible::isActive() || !board_) return;
    Flush();
    const QPoint cell(board_->currentCol(), board_->currentRow());
    if (moved) {
        FocusCell(cell);
    } else if (QAccessibleInterface* iface = CellOf(board_, cell.x(), cell.y())) {
        Announce(iface->text(QAccessible::Name));
    }
}

void Notifier::FocusReturned() {
    if (!QAccessible::isActive() || !board_) return;
    // Qt tells the board's own focus after the board has taken it. The cell told then
    // carries the counts: a new game waiting to be told is told by it.
    focusPending_ = true;
    QMetaObject::invokeMethod(
        board_, [this] {
            Flush();
            focusPending_ = false;
            if (!board_) return;
            const QPoint cell(board_->currentCol(), board_->currentRow());
            FocusCell(cell);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            // Said too where Qt can announce: a reader may keep a cell's description of a
            // moment ago (Orca 48 does, for up to 2 s) and read the counts of before, or none.
            QAccessibleInterface* iface = board_->hasFocus() ? CellOf(board_, cell.x(), cell.y()) : nullptr;
            if (iface && statusBar_)
                Announce(words::Joined({iface->text(QAccessible::Name), words::Counts(*statusBar_)}));
#endif
        },
        Qt::QueuedConnection);
}

void Notifier::Flush(const QString& then) {
    scheduled_ = false;
    if (!board_ || !statusBar_ || !QAccessible::isActive()) {
        names_.clear();
        panels_.clear();
        changed_ = reset_ = false;
        return;
    }
    const QPoint knight = board_->knightCell ? board_->knightCell() : QPoint(-1, -1);
    const bool knightMoved = reset_ || knight != knight_;
    if (!knightMoved && !changed_ && panels_.empty() && then.isEmpty()) return;
    const int cols = board_->colCount();
    const int rows = board_->rowCount();
    if (reset_) {
        QAccessibleTableModelChangeEvent event(board_, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
        names_.clear();  // every cell is new
    }
    const bool fresh = names_.size() != std::size_t(cols) * std::size_t(rows);
    names_.resize(std::size_t(cols) * std::size_t(rows));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            QAccessibleInterface* iface = CellOf(board_, col, row);
            if (!iface) continue;
            QString name = iface->text(QAccessible::Name);
            QString& told = names_[std::size_t(row) * std::size_t(cols) + std::size_t(col)];
            if (name == told) continue;
            told = std::move(name);
            if (!fresh) {
                QAccessibleEvent event(iface, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    // The knight's cell carries the counts in its description, for whoever reads it later.
    if (knightMoved && !reset_) {
        for (const QPoint& cell : {knight_, knight}) {
            if (QAccessibleInterface* iface = CellOf(board_, cell.x(), cell.y())) {
                QAccessibleEvent event(iface, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(statusBar_);
    for (const int panel : std::as_const(panels_)) {
        if (QAccessibleInterface* label = bar ? bar->child(panel) : nullptr) {
            QAccessibleEvent event(label, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    panels_.clear();
    // A new game is told once the board has the focus: a new game after the records
    // window is told as the focus comes back (FocusReturned).
    const bool tellKnight = knightMoved && (!reset_ || (board_->hasFocus() && !focusPending_));
    QStringList said;
    if (tellKnight) {
        if (reset_) said << words::Board(cols, rows);
        if (QAccessibleInterface* iface = CellOf(board_, knight.x(), knight.y()))
            said << iface->text(QAccessible::Name);
    }
    said << then;
    if (tellKnight || !then.isEmpty()) said << words::Counts(*statusBar_);
    knight_ = knight;
    reset_ = changed_ = false;
    Announce(words::Joined(said));
}

}  // namespace accessibility
