#pragma once

#include <string>
#include <windows.h>

// A Windows program of the window kind has no console: started from cmd or
// PowerShell, its standard output and error are those the caller redirected to
// a file or a pipe, or none. This gives it the console of the program that
// started it, where one is and the caller redirected nothing there.
void AttachToParentConsole();

// Writes text, its lines ended with "\n", to standard output
// (STD_OUTPUT_HANDLE) or error (STD_ERROR_HANDLE): to a console in UTF-16,
// whatever its code page, each line ended as a console ends it; to a file or
// pipe in UTF-8, as it is. False, with GetLastError saying why, when the
// program has none or not all of the text was written: a pipe whose reader
// has gone, a full disk.
bool WriteStandardText(DWORD which, const std::string& text);
// A line of it.
bool WriteStandardLine(DWORD which, const std::string& line);
