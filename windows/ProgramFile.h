#pragma once

#include <string>

// The full path of this program's executable, as Windows started it.
std::wstring ProgramFile();
