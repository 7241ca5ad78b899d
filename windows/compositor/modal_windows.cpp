#include "modal_windows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace modal {

namespace {
constexpr char RunByExec[] = "prygunetsRunByExec";
constexpr char ToShowAgain[] = "prygunetsShowAgain";
// Only a modal window that has had the keyboard since it was shown is brought back: one
// shown again without it is left as it is.
constexpr char HadKeyboard[] = "prygunetsHadKeyboard";

// The modal window on top, when `window` is one of the windows it blocks.
QWidget* BlockingModal(const QWindow* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || !modal->isVisible() || !modal->windowHandle()) return nullptr;
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w == modal->windowHandle()) return nullptr;  // the modal window itself, or a popup of it
    return modal;
}
}  // namespace

int Exec(QDialog& dialog) {
    QPointer<QDialog> alive(&dialog);
    dialog.setProperty(RunByExec, true);
    int result = QDialog::Rejected;
    do {
        dialog.setProperty(ToShowAgain, false);
        result = dialog.exec();
    } while (alive && dialog.property(ToShowAgain).toBool());
    if (alive) dialog.setProperty(RunByExec, false);
    return result;
}

bool ShowAgain(QDialog& dialog) {
    if (!dialog.property(RunByExec).toBool() || !dialog.isVisible() || QApplication::activeModalWidget() != &dialog)
        return false;
    // Hiding a dialog ends its exec(), which Exec then runs again; hiding it any other way
    // would leave it behind in the list of modal windows.
    dialog.setProperty(ToShowAgain, true);
    dialog.hide();
    dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized);
    return true;
}

// A Wayland compositor may give the keyboard to a window that a modal one blocks: on a
// click on it (the window manager of X11 keeps the modal window active instead), or when
// it minimizes the modal window itself (KWin does, by its own title bar). Every key the
// blocked window gets is lost, so the modal window must have the keyboard back soon. It
// is asked to be active again, which also brings a minimized one back; where the
// compositor refuses (sway only marks it urgent, mutter wants the press's serial, not the
// release's), it is shown again as a new window, which takes the keyboard. A compositor
// that refused once is taken to refuse again: from then on the window is shown again at
// once, not after the wait.
void KeepActive(QWindow* focused) {
    static bool refuses = false;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && focused == modal->windowHandle())
        modal->setProperty(HadKeyboard, true);
    QPointer<QWidget> modal = BlockingModal(focused);
    if (!modal || !modal->property(HadKeyboard).toBool()) return;
    modal->setProperty(HadKeyboard, false);
    auto onTop = [modal] { return modal && modal->isVisible() && QApplication::activeModalWidget() == modal; };
    auto showAgain = [modal, onTop] {
        if (!onTop() || QGuiApplication::focusWindow() == modal->windowHandle()) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()); dialog && ShowAgain(*dialog)) refuses = true;
    };
    if (refuses) {
        QTimer::singleShot(0, modal, showAgain);
        return;
    }
    QTimer::singleShot(0, modal, [modal, onTop] {
        if (!onTop()) return;
        modal->raise();
        modal->activateWindow();
    });
    // An activation is a round trip or two; 200 ms leaves a busy machine time for it.
    QTimer::singleShot(200, modal, showAgain);
}

void Forget(QWidget& hidden) { hidden.setProperty(HadKeyboard, false); }

}  // namespace modal
