/*
 * Supplies Qt with accessible interfaces for the program's own widgets and for specially named
 * menu items. Install() registers Factory, which Qt then calls with a class name and an object
 * when it needs an interface, and which answers null for whatever it does not handle. The status
 * bar's interface makes its panels' interfaces as they are asked for and keeps their ids. A menu
 * item's name travels from SetName() to Factory and MenuItemAccessible as a dynamic property on
 * the action.
 */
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

#include "board_accessible.h"
#include "board_grid.h"
#include "part_accessible.h"
#include "scrolling_panel.h"
#include "status_bar.h"

namespace accessibility {

namespace {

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
        // Panels are laid side by side at equal widths, so panel 2 starts two widths from the
        // left. Only the corner needs mapping to the screen, as the size stays the same.
        const QRect r(panel_ * StatusBar::PanelWidth, 0, StatusBar::PanelWidth, StatusBar::Height);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override { return {}; }

private:
    // Turns null when the status bar is destroyed, so a panel interface that outlives it reports
    // itself invalid and gives empty answers.
    QPointer<StatusBar> bar_;
    int panel_;
};

class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar), bar_(bar) {}
    ~StatusBarAccessible() override {
        // The panels were registered by child(), and Qt holds them until they are deleted by id.
        for (const auto id : std::as_const(panels_)) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return bar_->panelCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // value() gives 0 for a panel not made yet, and Qt does not use 0 as an id. Reusing the
        // registered interface gives a reader the same object for the same panel on each call.
        if (const auto id = panels_.value(index)) return QAccessible::accessibleInterface(id);
        auto* panel = new PanelAccessible(bar_, index);
        panels_.insert(index, QAccessible::registerAccessibleInterface(panel));
        return panel;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Searching the panels made so far is enough, because a reader can only hold one that
        // child() has returned.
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
        // simplified() turns each run of white space into one space, so the lines "A", "" and "B"
        // are read as "A B", without the line breaks or the gap.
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
        // An action can be visible in itself while its menu is closed; nothing is on screen then,
        // so both are checked.
        s.invisible = !action_->isVisible() || !menu_->isVisible();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.focused = s.hotTracked = menu_->activeAction() == action_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: with two base classes the action part lies at another address than the
        // object, and the caller takes the returned void* for exactly that part.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        // trigger() does nothing on a disabled action, but without this test the menu would still
        // be highlighted and closed.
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
        // An action may be attached to several objects, such as a toolbar and a menu. The first
        // menu found becomes the item's parent and gives its place on screen; with no menu, Qt is
        // left to choose.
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

}  // namespace

// Call this before the item's interface is first asked for: Factory looks for the property only
// then, and an empty name leaves the item to Qt. Once a MenuItemAccessible exists, later changes
// of name are picked up, as it reads the property each time.
void SetName(QAction* item, const QString& name) { item->setProperty(NameProperty, name); }

void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    // Qt keeps the interface it has made for an object, so widgets queried before this point would
    // stay with the generic one.
    QAccessible::installFactory(Factory);
}

}  // namespace accessibility
