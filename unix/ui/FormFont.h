#pragma once

#include <QFont>
#include <QStringList>

// The window's face where the system has it, otherwise faces of much the same
// width at the same 11-pixel height, so every text fits its control.
QFont FormFont();
