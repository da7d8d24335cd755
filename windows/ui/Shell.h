#pragma once

// What the window asks of the shell and of COM. shell32 and ole32, and all
// they bring with them, are loaded when first asked for, not at start-up: a
// window that is only looked at never needs them.

#include <string>
#include <windows.h>
// After windows.h, whose types they use.
#include <shellapi.h>
#include <shlobj.h>

// Opens `target`, a web address or a file, with the user's handler for it,
// without error boxes of the shell's; false when it could not.
bool OpenWithShell(HWND owner, const std::wstring& target);

// The path of a folder Windows knows, whether or not it exists; empty when
// there is none.
std::wstring KnownFolderPath(REFKNOWNFOLDERID folder);

// Shell_NotifyIconW: adds, changes or removes an icon of the notification area.
BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data);

// The calling thread in a COM apartment while this lives. A thread of the
// program's own leaves COM this way before it ends: under Wine, one that was
// left in its apartment until its end crashed as it ended.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // CoCreateInstance of an in-process object, in this apartment.
    HRESULT Create(REFCLSID type, REFIID iid, void** object) const;

private:
    decltype(::CoUninitialize)* uninitialize_ = nullptr;
    bool entered_ = false;
};

// CoCreateInstance of an in-process object, on the window's thread, which
// enters its apartment at the first call and stays in it.
HRESULT CreateComObject(REFCLSID type, REFIID iid, void** object);
