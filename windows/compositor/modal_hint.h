// Telling a Wayland compositor that a window is a modal dialog of its transient parent.
// xdg-shell has no word for it: mutter then places the window as a new, unrelated one
// (below the main window, at its left edge) and lets a click on the main window take the
// keyboard. mutter learns it from gtk_shell1's gtk_surface1.set_modal, and then centres
// the window on its parent and keeps the keyboard on it, as GNOME does for its own
// dialogs. Compositors without gtk_shell1 (KWin, sway, Weston) are not asked anything.
#pragma once

class QWindow;

namespace modal_hint {

// From now on, each time the window is shown while modal and with a transient parent, its
// new surface is marked modal before its first picture, which is when mutter places it.
// Does nothing off Wayland, or where the compositor does not offer gtk_shell1.
void Watch(QWindow& window);

}  // namespace modal_hint
