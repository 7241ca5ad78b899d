// The words said only to a screen reader, in the player's language.
#pragma once

#include <QString>
#include <QStringList>

class StatusBar;

namespace accessibility::words {

QString Size(int n);  // "5 x 5", as the menus and tabs write it
QString Board(int cols, int rows);
QString Cell(int col, int row, const QString& what, bool canJump);
QString NoMove();
// The status bar's two counts, moves made first.
QString Counts(const StatusBar& bar);
// Parts of one utterance.
QString Joined(const QStringList& parts);

}  // namespace accessibility::words
