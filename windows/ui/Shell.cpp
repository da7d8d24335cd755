/*
 * Calls shell32 and ole32 through procedures looked up at run time, with each library loaded once
 * and kept. Where a procedure is not found, the wrappers give a failure value instead of calling
 * through null. OpenWithShell and CreateComObject first put the calling thread in an apartment
 * that lasts as long as the thread; a ComApartment made by a caller lasts only for its scope.
 */
#include "windows/ui/Shell.h"

#include "windows/SystemLibrary.h"

#include <objbase.h>

namespace {

HMODULE ole32() {
    static const HMODULE library = LoadSystemLibrary(L"ole32.dll");
    return library;
}

HMODULE shell32() {
    static const HMODULE library = LoadSystemLibrary(L"shell32.dll");
    return library;
}

// The shell's handlers may be COM objects, which need the window's thread in
// an apartment of its own: it is put in one when it first asks, and taken out
// as it ends.
const ComApartment& windowApartment() {
    thread_local const ComApartment apartment;
    return apartment;
}

} // namespace

ComApartment::ComApartment() {
    const auto initialize = ProcedureOf<decltype(::CoInitializeEx)>(ole32(), "CoInitializeEx");
    uninitialize_ = ProcedureOf<decltype(::CoUninitialize)>(ole32(), "CoUninitialize");
    // S_FALSE, for a thread already in such an apartment, counts as success and needs its own
    // CoUninitialize. A thread already in the other kind of apartment gets a failure, and then the
    // destructor must not uninitialize.
    entered_ = initialize && uninitialize_ &&
               SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

ComApartment::~ComApartment() {
    if (entered_)
        uninitialize_();
}

HRESULT ComApartment::Create(REFCLSID type, REFIID iid, void** object) const {
    static const auto create =
        ProcedureOf<decltype(::CoCreateInstance)>(ole32(), "CoCreateInstance");
    if (!entered_ || !create)
        return E_NOTIMPL;
    return create(type, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

bool OpenWithShell(HWND owner, const std::wstring& target) {
    static const auto execute =
        ProcedureOf<decltype(::ShellExecuteExW)>(shell32(), "ShellExecuteExW");
    if (!execute)
        return false;
    // The outcome is not checked: the target is opened even when the thread could not enter an
    // apartment.
    windowApartment();
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_FLAG_NO_UI;
    open.hwnd = owner;
    open.lpVerb = L"open";
    open.lpFile = target.c_str();
    open.nShow = SW_SHOWNORMAL;
    return execute(&open) != FALSE;
}

std::wstring KnownFolderPath(REFKNOWNFOLDERID folder) {
    static const auto known =
        ProcedureOf<decltype(::SHGetKnownFolderPath)>(shell32(), "SHGetKnownFolderPath");
    static const auto release = ProcedureOf<decltype(::CoTaskMemFree)>(ole32(), "CoTaskMemFree");
    if (!known || !release)
        return {};
    wchar_t* path = nullptr;
    std::wstring found;
    if (SUCCEEDED(known(folder, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        found = path;
    // The shell's string is the caller's to free whether or not the call succeeded; CoTaskMemFree
    // does nothing with null.
    release(path);
    return found;
}

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) {
    static const auto notify =
        ProcedureOf<decltype(::Shell_NotifyIconW)>(shell32(), "Shell_NotifyIconW");
    return notify ? notify(message, data) : FALSE;
}

HRESULT CreateComObject(REFCLSID type, REFIID iid, void** object) {
    return windowApartment().Create(type, iid, object);
}
