// The windows are laid out in whole pixels: the game runs at whole scales, but for a
// Wayland compositor's own fractional scale under Qt 6.8, where the board draws in
// device pixels.
#pragma once

// Before the application object exists, with the command line: every screen scaled by the
// nearest whole factor, at least 1, whether the factor is the screen's own (its DPI) or
// one the user asks for (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS). Under Wayland with
// Qt 6.8 and later the compositor's scale is taken as it is (a user's factor is still
// rounded).
void PrepareScaling(int argc = 0, const char* const* argv = nullptr);
