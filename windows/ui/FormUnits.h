#pragma once

#include <windows.h>

// The template's dialog units are the form's pixels in MS Sans Serif 8 pt,
// whose base units are 6 x 13 at 96 DPI. Where MS Shell Dlg maps to a font of
// other units (Wine's Tahoma: 6 x 12), the form and every control are placed at
// MS Sans Serif's units instead, scaled to the window's DPI, so that the form
// keeps its size and proportions; then centred again.
void PlaceAtFormUnits(HWND dialog);
