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

// The path of a folder Windows knows, made if missing; empty when there is none.
std::wstring KnownFolderPath(REFKNOWNFOLDERID folder);

// Shell_NotifyIconW: adds, changes or removes an icon of the notification area.
BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data);

// CoCreateInstance of an in-process object, once COM is set up for this thread.
HRESULT CreateComObject(REFCLSID type, REFIID iid, void** object);
