#pragma once

#include <string>
#include <windows.h>

// A Windows program of the window kind has no console: started from cmd or
// PowerShell, its standard output and error are those the caller redirected to
// a file or a pipe, or none. This gives it the console of the program that
// started it, where one is and the caller redirected nothing there.
void AttachToParentConsole();

// Writes a line to standard output (STD_OUTPUT_HANDLE) or error
// (STD_ERROR_HANDLE): to a console in UTF-16, whatever its code page; to a file
// or pipe in UTF-8. Nothing when the program has none.
void WriteStandardLine(DWORD which, const std::string& line);
