/*
 * Sends one diagnostic line to the debugger and to standard error.
 */
#include "windows/FailureReport.h"

#include "windows/StandardOutput.h"
#include "windows/Text.h"

void WriteDiagnostic(const std::string& line) {
    OutputDebugStringW(Widen(line + "\n").c_str());
    WriteStandardLine(STD_ERROR_HANDLE, line);
}
