#include "classic_font.h"

#include <QApplication>

namespace classic_font {

QFont Font(int pixelSize, bool bold) {
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void UseForApplication() { QApplication::setFont(Font()); }

}  // namespace classic_font
