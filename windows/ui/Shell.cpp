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

// The shell's handlers may be COM objects, which need the thread in an
// apartment of its own: each thread that asks is put in one, once, and taken
// out as it ends.
class ComApartment {
public:
    ComApartment() {
        const auto initialize = ProcedureOf<decltype(::CoInitializeEx)>(ole32(), "CoInitializeEx");
        uninitialize_ = ProcedureOf<decltype(::CoUninitialize)>(ole32(), "CoUninitialize");
        entered_ =
            initialize && uninitialize_ &&
            SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }
    ~ComApartment() {
        if (entered_)
            uninitialize_();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    decltype(::CoUninitialize)* uninitialize_ = nullptr;
    bool entered_ = false;
};

void enterComApartment() {
    thread_local const ComApartment apartment;
}

} // namespace

bool OpenWithShell(HWND owner, const std::wstring& target) {
    static const auto execute =
        ProcedureOf<decltype(::ShellExecuteExW)>(shell32(), "ShellExecuteExW");
    if (!execute)
        return false;
    enterComApartment();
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
    if (SUCCEEDED(known(folder, KF_FLAG_CREATE, nullptr, &path)))
        found = path;
    release(path);
    return found;
}

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) {
    static const auto notify =
        ProcedureOf<decltype(::Shell_NotifyIconW)>(shell32(), "Shell_NotifyIconW");
    return notify ? notify(message, data) : FALSE;
}

HRESULT CreateComObject(REFCLSID type, REFIID iid, void** object) {
    static const auto create =
        ProcedureOf<decltype(::CoCreateInstance)>(ole32(), "CoCreateInstance");
    if (!create)
        return E_NOTIMPL;
    enterComApartment();
    return create(type, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}
