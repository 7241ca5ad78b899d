#include "classic_font.h"

#include <QApplication>
#include <QFontDatabase>

namespace classic_font {

namespace {
const QString& Family() {
    // Asked for by its own name only where it is installed: a family that is missing
    // costs a search of every installed font for one to stand in.
    static const QString family = [] {
        const QString classic = QStringLiteral("MS Sans Serif");
        const QString standIn = QStringLiteral("Liberation Sans");
        QFont::insertSubstitution(classic, standIn);
        return QFontDatabase::hasFamily(classic) ? classic : standIn;
    }();
    return family;
}
}  // namespace

QFont Font(int pixelSize, bool bold) {
    QFont font(Family());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void UseForApplication() { QApplication::setFont(Font()); }

}  // namespace classic_font
