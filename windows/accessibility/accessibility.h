// What a screen reader gets of our own widgets: the board (board_accessible.h), the status
// bar's panels as labels, the credits as text, and menu items named for reading. What is
// pushed to a reader as the game goes on is the Notifier's (notifier.h).
#pragma once

#include <QString>

class QAction;

namespace accessibility {

// Installs the interfaces for BoardGrid, StatusBar and ScrollingPanel, and for the menu
// items named with SetName.
void Install();

// A menu item's name for a screen reader where its caption reads badly ("9x 9"); the
// caption shown stays as it is.
void SetName(QAction* item, const QString& name);

}  // namespace accessibility
