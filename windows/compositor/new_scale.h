// Qt 6.4 takes an output's new scale (1 to 2) only for a window it makes after the change:
// the windows already made would go on drawing at the old one, blurred. (Later versions
// redraw at once, and find nothing to do here.) A window still at another scale than its
// screen's is made again: at once when hidden, and a shown one is hidden and shown again
// once no modal window is open (hiding a main window would hide and end its dialog too).
#pragma once

namespace new_scale {

// Watches every screen, now and to come, for a new scale. Wayland only.
void Watch();
// Makes again each window still at an old scale, unless a modal window is open; run again
// as windows are hidden, so that one left while a dialog was open is made after it.
void MakeWindowsAgain();

}  // namespace new_scale
