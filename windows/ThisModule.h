#pragma once

#include <windows.h>

// The linker's name for the start of the module it links.
extern "C" IMAGE_DOS_HEADER __ImageBase;

// The module this code is linked into: the program's executable, or the
// library's DLL in a host's process. Windows keeps window classes apart by
// the module that registers them, and finds resources in the module named.
inline HINSTANCE ThisModule() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}
