#pragma once

#include "background/CheckLock.h"

#include <string>
#include <windows.h>

// The lock of the automatic check: a mutex named after the program in the
// namespace of the user's session, where copies started at log-on meet.
// Windows lets it go when the program ends, however it ends.
class CheckLock final : public TCheckLock {
public:
    CheckLock();
    // Of another name: for tests.
    explicit CheckLock(std::wstring name);
    ~CheckLock();
    CheckLock(const CheckLock&) = delete;
    CheckLock& operator=(const CheckLock&) = delete;

    // Held by the thread that takes it, which lets it go.
    bool Take() override;

private:
    std::wstring name_;
    HANDLE mutex_ = nullptr;
};
