#include "notifier.h"

#include <QEvent>
#include <algorithm>

#include "board_accessible.h"
#include "board_grid.h"
#include "part_accessible.h"
#include "status_bar.h"
#include "words.h"

namespace accessibility {

namespace {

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

}  // namespace

Notifier::Notifier(BoardGrid* board, StatusBar* statusBar) : board_(board), statusBar_(statusBar) {
    // A window opening over the board blocks the board's window before it shows itself.
    if (board_) board_->window()->installEventFilter(this);
}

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

bool Notifier::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowBlocked && board_ && watched == board_->window()) Flush();
    return false;
}

void Notifier::Forget() {
    names_.clear();
    panels_.clear();
    changed_ = reset_ = false;
}

void Notifier::TellCellNames() {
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
}

void Notifier::TellKnightCells(QPoint knight) {
    for (const QPoint& cell : {knight_, knight}) {
        if (QAccessibleInterface* iface = CellOf(board_, cell.x(), cell.y())) {
            QAccessibleEvent event(iface, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void Notifier::TellPanels() {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(statusBar_);
    for (const int panel : std::as_const(panels_)) {
        if (QAccessibleInterface* label = bar ? bar->child(panel) : nullptr) {
            QAccessibleEvent event(label, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    panels_.clear();
}

QStringList Notifier::MoveWords(QPoint knight, bool knightMoved, const QString& then) const {
    // A new game is told once the board has the focus: a new game after the records
    // window is told as the focus comes back (FocusReturned).
    const bool tellKnight = knightMoved && (!reset_ || (board_->hasFocus() && !focusPending_));
    QStringList said;
    if (tellKnight) {
        if (reset_) said << words::Board(board_->colCount(), board_->rowCount());
        if (QAccessibleInterface* iface = CellOf(board_, knight.x(), knight.y()))
            said << iface->text(QAccessible::Name);
    }
    said << then;
    if (tellKnight || !then.isEmpty()) said << words::Counts(*statusBar_);
    return said;
}

void Notifier::Flush(const QString& then) {
    scheduled_ = false;
    if (!board_ || !statusBar_ || !QAccessible::isActive()) return Forget();
    const QPoint knight = board_->facts.knight ? board_->facts.knight() : QPoint(-1, -1);
    const bool knightMoved = reset_ || knight != knight_;
    if (!knightMoved && !changed_ && panels_.empty() && then.isEmpty()) return;
    TellCellNames();
    // The knight's cell carries the counts in its description, for whoever reads it later.
    if (knightMoved && !reset_) TellKnightCells(knight);
    TellPanels();
    const QStringList said = MoveWords(knight, knightMoved, then);
    knight_ = knight;
    reset_ = changed_ = false;
    Announce(words::Joined(said));
}

}  // namespace accessibility
