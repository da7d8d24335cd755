#pragma once

#include <string>

// Why a check failed, where a Windows program reports it: to the debugger
// (DebugView and the like) and to standard error, when the program has one.
void ReportCheckFailure(const std::string& why);
