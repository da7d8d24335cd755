#pragma once

#include <windows.h>

// Saves the part of the screen in `area` as the screen shows it to a PNG
// file; false when it could not.
bool SaveScreenPicture(const RECT& area, const wchar_t* file);
