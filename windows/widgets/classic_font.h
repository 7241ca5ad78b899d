// The game's one typeface, in every window: "MS Sans Serif" at the sizes the windows were
// drawn for, with Liberation Sans standing in (it has the same proportions, so that
// three-digit numbers fit their cells as they always did).
#pragma once

#include <QFont>

namespace classic_font {

inline constexpr int Text = 11;     // windows, menus, tabs, the standard dialogs
inline constexpr int Numbers = 12;  // the numbers on the board, bold
inline constexpr int Credits = 9;   // the About window's scrolling credits, bold

// The font at `pixelSize`; the stand-in is registered on first use.
QFont Font(int pixelSize = Text, bool bold = false);

// Makes Font() the application's font: menus, tabs and the standard dialogs too.
void UseForApplication();

}  // namespace classic_font
