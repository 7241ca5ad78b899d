// The application's icon, and so every window's, drawn for each size of the icon theme.
#pragma once

#include <QIcon>

class QWidget;

// Each size is decoded only when something asks for it: offscreen and on Wayland nothing
// does (docks there show the desktop entry's icon), X11 asks for them all, for the
// window's own icon.
QIcon GameIcon();

// Sets the application's icon once `firstPainted` has been painted for the first time:
// no desktop shows the icon before the window, and the first frame does not wait for it.
// Where the platform will ask for every size (X11), they are decoded meanwhile on
// another thread.
void SetGameIconAfterFirstPaint(QWidget* firstPainted);
