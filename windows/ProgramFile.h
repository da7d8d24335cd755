#pragma once

#include "convert/DateTime.h"

#include <string>

// The full path of this program's executable, as Windows started it.
std::wstring ProgramFile();

// When the file was last written, in local time; 0 when that cannot be read.
TDateTime LastWritten(const std::wstring& file);
