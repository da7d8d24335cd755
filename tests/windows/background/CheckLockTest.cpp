#include "windows/session/CheckLock.h"

#include "background/UserSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// A name of the test's own, so that no copy of the program shares it.
std::wstring lockName() {
    return L"Local\\check lock test " + std::to_wstring(GetCurrentProcessId()) + L" " +
           std::to_wstring(GetTickCount64());
}

// What a copy of the program on another thread gets of the lock; it lets the
// lock go when its thread ends.
bool takenElsewhere(const std::wstring& name) {
    bool taken = false;
    std::thread([&] { taken = CheckLock(name).Take(); }).join();
    return taken;
}

// A mutex is the thread's that holds it: another copy of the program is
// another thread.
TEST(CheckLock, OneCopyHoldsItUntilItEnds) {
    const std::wstring name = lockName();
    auto first = std::make_unique<CheckLock>(name);
    EXPECT_TRUE(first->Take());
    EXPECT_TRUE(first->Take());
    EXPECT_FALSE(takenElsewhere(name));
    first.reset();
    EXPECT_TRUE(takenElsewhere(name));
}

// A copy that ended holding it, as one that was killed, leaves it abandoned:
// the next copy takes it.
TEST(CheckLock, ALockAbandonedIsTaken) {
    const std::wstring name = lockName();
    HANDLE mutex = nullptr;
    std::thread([&] { mutex = CreateMutexW(nullptr, TRUE, name.c_str()); }).join();
    ASSERT_NE(mutex, nullptr);
    CheckLock lock(name);
    EXPECT_TRUE(lock.Take());
    CloseHandle(mutex);
}

// A name Windows will not make a mutex of, as one another kind of object
// holds, says why.
TEST(CheckLock, ALockThatCannotBeMadeRaises) {
    const std::wstring name = lockName();
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    ASSERT_NE(event, nullptr);
    CheckLock lock(name);
    EXPECT_THROW(lock.Take(), ESettingsError);
    CloseHandle(event);
}

} // namespace
