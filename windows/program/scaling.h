// The board is drawn pixel by pixel: at a fractional scale its one-pixel lines would come
// out one and two pixels wide by turns. So the game runs at whole scales only.
#pragma once

// Before the application object exists: every screen scaled by the nearest whole factor,
// at least 1, whether the factor is the screen's own (its DPI) or one the user asks for
// (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS).
void PrepareScaling();
