/*
 * Builds the translated phrases from plain numbers and the status bar's panel texts, and joins
 * them into one utterance.
 */
#include "words.h"

#include <QCoreApplication>

#include "status_bar.h"

namespace accessibility {

namespace words {

// Each text written out in full where it is used, so that lupdate finds it.
QString Size(int n) { return QCoreApplication::translate("Accessibility", "%1 x %2").arg(n).arg(n); }
QString Board(int cols, int rows) {
    return QCoreApplication::translate("Accessibility", "Доска %1 x %2").arg(cols).arg(rows);
}
// Indices come in from zero and are spoken from one: col 0, row 4 is read as column 1, row 5.
QString Cell(int col, int row, const QString& what, bool canJump) {
    const QString cell =
        QCoreApplication::translate("Accessibility", "Столбец %1, строка %2: %3").arg(col + 1).arg(row + 1).arg(what);
    return canJump ? cell + QCoreApplication::translate("Accessibility", ", можно прыгнуть") : cell;
}
QString NoMove() { return QCoreApplication::translate("Accessibility", "Сюда прыгнуть нельзя"); }
QString Counts(const StatusBar& bar) { return Joined({bar.panelText(1), bar.panelText(0)}); }
// Empty parts are skipped, so "A", "" and "B" give "A. B", with no stray stop between them.
QString Joined(const QStringList& parts) {
    QStringList said;
    for (const QString& part : parts)
        if (!part.isEmpty()) said << part;
    return said.join(QStringLiteral(". "));
}

}  // namespace words

}  // namespace accessibility
