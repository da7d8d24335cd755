#pragma once

#include <windows.h>

// A DLL of Windows' own, loaded from the system's folder (never the program's
// or the current one) when first needed rather than at start-up: a program
// that never needs it never pays for loading it and what it brings.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The function `name` of `library` (from LoadSystemLibrary), or null.
template <typename Function> Function* ProcedureOf(HMODULE library, const char* name) {
    return library
               ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)))
               : nullptr;
}
