// The application's icon, and so every window's, drawn for each size of the icon theme.
#pragma once

#include <QIcon>

class QWidget;

// Each size is the drawing's bare pixels, kept unpacked in the program's resources:
// making one decodes nothing. Offscreen and on Wayland nothing asks for them (docks
// there show the desktop entry's icon); X11 asks for them all, for the window's own icon.
QIcon GameIcon();

// Sets the application's icon once `firstPainted` has been painted for the first time:
// no desktop shows the icon before the window, and the first frame does not wait for it.
void SetGameIconAfterFirstPaint(QWidget* firstPainted);
