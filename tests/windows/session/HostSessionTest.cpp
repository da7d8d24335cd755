/*
 * Puts two sessions, named after different programs, through skipped version, start at log-on and
 * check lock in turn, and expects a new session of the same name to see what the first wrote or
 * holds, and the other name to see none of it. The values it leaves are in the user's registry, so
 * TearDown clears them under both names.
 */
#include "background/HostSession.h"

#include "windows/ProgramFile.h"
#include "windows/Text.h"

#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

namespace {

// Two programs that embed the library, under keys of the test's own names in
// the build's Wine prefix, removed after.
class HostSessionTest : public testing::Test {
protected:
    const std::string acme = "Acme Tests " + std::to_string(GetCurrentProcessId());
    const std::string other = "Other Tests " + std::to_string(GetCurrentProcessId());

    void TearDown() override {
        // Results are ignored: `other` never registers, so it has no value under Run to delete.
        for (const std::string& name : {acme, other}) {
            RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + Widen(name)).c_str());
            RegDeleteKeyValueW(HKEY_CURRENT_USER,
                               L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                               Widen(name).c_str());
        }
    }
};

TEST_F(HostSessionTest, EachProgramKeepsItsSettingsItsLockAndItsStartUnderItsName) {
    const auto first = HostSession::New(acme);
    const auto second = HostSession::New(other);
    first->Settings().SetSkippedVersion(TFileVersion{0x0002'0001, 0x0000'000F});
    EXPECT_EQ(second->Settings().SkippedVersion(), std::nullopt);
    EXPECT_EQ(HostSession::New(acme)->Settings().SkippedVersion(),
              (TFileVersion{0x0002'0001, 0x0000'000F}));
    DWORD size = 0;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (L"Software\\" + Widen(acme)).c_str(),
                           L"SkippedVersion", RRF_RT_REG_SZ, nullptr, nullptr, &size),
              ERROR_SUCCESS);

    first->SetCommand(HostSession::RunningProgram(), "--check now");
    first->Registration().Register();
    EXPECT_TRUE(HostSession::New(acme)->Registration().IsRegistered());
    EXPECT_FALSE(second->Registration().IsRegistered());
    EXPECT_EQ(HostSession::RunningProgram(), Narrow(ProgramFile()));

    // One lock for each program, held from another thread as another copy
    // would hold it.
    EXPECT_TRUE(first->CheckLock().Take());
    // Starts as the opposite of the expected answer, so only Take can make the check pass; the
    // false it leaves serves the next one likewise.
    bool taken = true;
    std::thread([&] { taken = HostSession::New(acme)->CheckLock().Take(); }).join();
    EXPECT_FALSE(taken);
    std::thread([&] { taken = HostSession::New(other)->CheckLock().Take(); }).join();
    EXPECT_TRUE(taken);
}

} // namespace
