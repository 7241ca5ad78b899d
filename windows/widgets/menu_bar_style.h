// A command on the menu bar shows its shortcut beside its caption, as the items of the
// menus do. The shortcut is drawn, not made part of the caption: a screen reader reads
// the caption as the item's name and the shortcut as its key binding.
#pragma once

#include <QProxyStyle>

class MenuBarShortcuts : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // One style for every menu bar; it lives as long as the application.
    static MenuBarShortcuts* Shared();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    // The caption with the shortcut of the bar's command of that caption, if it has one.
    static QString Shown(const QString& caption, const QWidget* bar);
};
