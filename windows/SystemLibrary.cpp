/*
 * Loads a DLL; a failure gives null, which ProcedureOf answers with null.
 */
#include "windows/SystemLibrary.h"

HMODULE LoadSystemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}
