/*
 * Shows shortcuts on a menu bar by changing only what the base style measures and paints.
 * sizeFromContents widens the item and drawControl paints the longer text; both take it from
 * Shown, so the room reserved matches what is drawn.
 */
#include "menu_bar_style.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QWidget>

MenuBarShortcuts* MenuBarShortcuts::Shared() {
    static QPointer<MenuBarShortcuts> shared;
    // The application owns the style and deletes it; the QPointer then reads null, so a later call
    // builds a new one instead of returning a dangling pointer.
    if (!shared) {
        shared = new MenuBarShortcuts;
        shared->setParent(qApp);
    }
    return shared;
}

QSize MenuBarShortcuts::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuBarItem || !item) return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QString shown = Shown(item->text, widget);
    // Only the difference between the two texts is added: a width of 40 with texts measuring 40
    // and 90 becomes 90.
    const QSize grown(size.width() + item->fontMetrics.size(Qt::TextShowMnemonic, shown).width() -
                          item->fontMetrics.size(Qt::TextShowMnemonic, item->text).width(),
                      size.height());
    return QProxyStyle::sizeFromContents(type, option, grown, widget);
}

void MenuBarShortcuts::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuBarItem || !item) return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionMenuItem shown(*item);
    shown.text = Shown(item->text, widget);
    QProxyStyle::drawControl(element, &shown, painter, widget);
}

QString MenuBarShortcuts::Shown(const QString& caption, const QWidget* bar) {
    // The style option carries no action, so the caption is the key: the first match with a
    // shortcut wins. Without a bar the list is empty and the caption returns unchanged.
    for (const QAction* action : bar ? bar->actions() : QList<QAction*>())
        if (!action->menu() && action->text() == caption && !action->shortcut().isEmpty())
            return caption + QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
    return caption;
}
