// Modal windows under a Wayland compositor, the whole route in one place.
//
// Every modal window the game opens (records, About, the Clear confirmation, the name
// prompt, the messages) is run by modal::Exec, never by QDialog::exec() itself. Two things
// can leave such a window stranded on Wayland, where a client cannot raise or restore
// itself and xdg-shell has no request to un-minimize:
//  - The compositor minimizes it (its own title bar, or Qt's). FixedSizeGuard sees the
//    state change and calls ShowAgain once the window is the modal one on top.
//  - A click on the main window gives that window the keyboard; the toolkit then drops
//    every key, as the main window is blocked. KeepActive (installed by
//    FixedSizeWindows::Install on Wayland) asks for the modal window to be active again,
//    and where the compositor refuses, calls ShowAgain.
// ShowAgain hides the window, which ends its exec() (every Qt does so), and Exec runs it
// again as a new surface: still modal, not minimized, with the keyboard. Under X11 the
// window manager keeps a modal window above and active, and none of this runs.
// xdg-shell itself has no word for a modal dialog: Qt 6.8 tells the compositor through
// xdg_dialog_v1; with Qt 6.4 FixedSizeWindows marks each one modal through gtk_shell1
// (modal_hint.h), which mutter needs to centre it on its main window.
#pragma once

class QDialog;
class QWidget;
class QWindow;

namespace modal {

// Runs a modal window until it is closed and gives its result, as exec() does; a window
// that ShowAgain took off the screen meanwhile is shown again and run on.
int Exec(QDialog& dialog);

// Hides the modal window on top, run by Exec, and shows it again as a new window, still
// modal, not minimized. False, and nothing done, for a window not run by Exec or under
// another modal window.
bool ShowAgain(QDialog& dialog);

// Told each window that takes the keyboard: brings the modal window back where the
// compositor gave the keyboard to a window it blocks.
void KeepActive(QWindow* focused);
// Told each window that is hidden: it must take the keyboard again before KeepActive
// brings it back.
void Forget(QWidget& hidden);

}  // namespace modal
