#pragma once

#include "check/HTTPFailure.h"

#include <string>
#include <windows.h>

// What WinHTTP's errors mean to the engine, and the words it gives for them.

// WinHTTP's own words for an error, with its number.
std::string WinHttpErrorText(DWORD error);
// What failed, and WinHTTP's words for the thread's last error.
std::string WinHttpLastError(const char* what);
// What kind of failure a WinHTTP error is, as the engine contract names them;
// the same error may mean a failed connection or a lost one.
THTTPFailure WinHttpFailureOf(DWORD error, bool connected);
// Why the server's certificate failed, from WinHTTP's report's flags.
std::string CertificateFailureText(DWORD flags);
