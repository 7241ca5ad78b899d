// Fixed-size windows under a compositor that maximizes them all the same. On Wayland the
// toolkit draws its own title bar, with maximize and minimize buttons even on fixed-size
// windows, and a compositor may maximize or fullscreen any window. xdg-shell then asks
// for exactly the size it configured: a window that acknowledges a maximized state and
// draws at its own fixed size is a protocol error, which ends the connection and with it
// the game. So a fixed-size window takes whatever size the compositor gives it while it
// is maximized or fullscreen, asks at once to be a normal window again, and is pinned to
// its own size once the compositor has given that back (FixedSizeGuard). A modal window
// minimized there is shown again: nothing could bring it back, and its main window would
// wait for it (modal_windows.h). A window left at an output's old scale is made again at
// the new one (new_scale.h).
#pragma once

#include <QObject>

class FixedSizeWindows : public QObject {
    Q_OBJECT
public:
    // Watches every window the application shows from now on, and on Wayland the window
    // that has the keyboard.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
