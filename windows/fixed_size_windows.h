// Fixed-size windows and the title bar's maximize button. On Wayland the toolkit draws
// its own title bar, with a maximize button even on fixed-size windows; a compositor
// that is then sent a surface of the old size ends the connection. So a fixed-size
// window that is maximized all the same is unpinned while it is, its content at its
// top-left as ever, and pinned again when it is restored.
#pragma once

#include <QObject>

class FixedSizeWindows : public QObject {
    Q_OBJECT
public:
    // Watches every window the application shows from now on.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
