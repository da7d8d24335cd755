/*
 * Tries a named mutex without waiting, so that one copy at a time in the session holds the
 * automatic check. Take makes the mutex and keeps its handle if it gets it; the destructor gives
 * it back and must run on the thread that took it.
 */
#include "windows/session/CheckLock.h"

#include "background/UserSettings.h"
#include "check/BuildSettings.h"
#include "windows/ErrorText.h"
#include "windows/Text.h"

CheckLock::CheckLock()
    : CheckLock(L"Local\\" + Widen(BuildSettings::kAppId) + L" automatic check") {}

CheckLock::CheckLock(std::wstring name) : name_(std::move(name)) {}

CheckLock::~CheckLock() {
    if (mutex_) {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

bool CheckLock::Take() {
    // The owning thread could take the mutex again, but each take needs a release, and the
    // destructor releases once.
    if (mutex_)
        return true;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name_.c_str());
    if (!mutex)
        throw ESettingsError("its lock cannot be made: " + ErrorWords(GetLastError()));
    const DWORD result = WaitForSingleObject(mutex, 0);
    // An abandoned lock is one whose copy ended without letting it go.
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
        mutex_ = mutex;
        return true;
    }
    // Read before CloseHandle, which may change it.
    const DWORD error = GetLastError();
    CloseHandle(mutex);
    if (result == WAIT_TIMEOUT)
        return false;
    throw ESettingsError("its lock cannot be taken: " + ErrorWords(error));
}
