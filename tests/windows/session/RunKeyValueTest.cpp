#include "windows/session/RunKeyValue.h"

#include "check/BuildSettings.h"
#include "windows/ProgramFile.h"
#include "windows/Text.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include <windows.h>

namespace {

const std::wstring kProgram = L"C:\\Program Files\\Update Checker\\update-checker.exe";

// The Run key and its approvals of the test's own, never the user's.
class RunKeyValueTest : public testing::Test {
protected:
    const std::wstring parent =
        L"Software\\UpdateCheckerTests\\startup-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring key = parent + L"\\Run";
    const std::wstring approvals = parent + L"\\StartupApproved";
    const std::wstring name = Widen(BuildSettings::kName);
    RunKeyValue registration{key, approvals, kProgram};

    // What Windows' start-up settings write when they turn a value on or off:
    // a flag byte, then a time.
    void approve(BYTE flag) const {
        const BYTE approval[12] = {flag, 0, 0, 0, 0x8C, 0x4B, 0x2E, 0x70, 0x31, 0x6B, 0xDA, 0x01};
        RegSetKeyValueW(HKEY_CURRENT_USER, approvals.c_str(), name.c_str(), REG_BINARY, approval,
                        sizeof approval);
    }
    bool approvalThere() const {
        return RegGetValueW(HKEY_CURRENT_USER, approvals.c_str(), name.c_str(), RRF_RT_ANY, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
    }

    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, parent.c_str()); }

    // The value's type and text, or nothing when there is none.
    std::optional<std::pair<DWORD, std::wstring>> value(const std::wstring& valueName) const {
        wchar_t text[512] = {};
        DWORD type = 0;
        DWORD size = sizeof text;
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), valueName.c_str(),
                         RRF_RT_ANY | RRF_NOEXPAND, &type, text, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::pair{type, std::wstring(text)};
    }
    void set(const std::wstring& valueName, const std::wstring& text) const {
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), valueName.c_str(), REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
};

TEST_F(RunKeyValueTest, RegistersTheQuotedPathForABackgroundCheckAndRemovesOnlyItsValue) {
    set(L"Another Program", L"C:\\other.exe");
    EXPECT_FALSE(registration.IsRegistered());
    registration.Register();
    EXPECT_EQ(value(name), std::pair(DWORD{REG_SZ}, L"\"" + kProgram + L"\" --background"));
    EXPECT_TRUE(registration.IsRegistered());
    registration.Unregister();
    EXPECT_EQ(value(name), std::nullopt);
    EXPECT_FALSE(registration.IsRegistered());
    EXPECT_EQ(value(L"Another Program"), std::pair(DWORD{REG_SZ}, std::wstring(L"C:\\other.exe")));
    // Nothing to remove is no failure.
    EXPECT_NO_THROW(registration.Unregister());
}

// What the value may already hold: only this program's own command line, in
// any case, is this program's registration; registering replaces the rest.
TEST_F(RunKeyValueTest, IsRegisteredOnlyForThisProgramsCommandLine) {
    const std::wstring quoted = L"\"" + kProgram + L"\"";
    const struct {
        std::wstring held;
        bool registered;
    } rows[] = {
        {quoted + L" --background", true},
        {L"\"C:\\PROGRAM FILES\\Update Checker\\UPDATE-CHECKER.EXE\" --background", true},
        {L"\"C:\\Old Folder\\update-checker.exe\" --background", false},
        {quoted, false},
        {quoted + L" --background --check", false},
        {kProgram + L" --background", false},
        {L"", false},
    };
    for (const auto& row : rows) {
        set(name, row.held);
        EXPECT_EQ(registration.IsRegistered(), row.registered) << Narrow(row.held);
        registration.Register();
        EXPECT_TRUE(registration.IsRegistered()) << Narrow(row.held);
    }
    const DWORD notText = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), REG_DWORD, &notText,
                    sizeof notText);
    EXPECT_FALSE(registration.IsRegistered());
}

// Windows' start-up settings turn the value off with an odd first byte;
// registering turns it on again, unregistering removes both values.
TEST_F(RunKeyValueTest, WindowsStartUpSettingsTurnTheRegistrationOff) {
    registration.Register();
    for (const auto& [flag, on] : std::vector<std::pair<BYTE, bool>>{
             {0x02, true}, {0x06, true}, {0x03, false}, {0x07, false}}) {
        approve(flag);
        EXPECT_EQ(registration.IsRegistered(), on) << int{flag};
    }
    registration.Register();
    EXPECT_FALSE(approvalThere());
    EXPECT_TRUE(registration.IsRegistered());
    approve(0x03);
    registration.Unregister();
    EXPECT_FALSE(approvalThere());
    EXPECT_EQ(value(name), std::nullopt);
}

// Windows refuses a lasting key under one that ends with the session: the
// registration then says where and why, and nothing is registered.
TEST_F(RunKeyValueTest, AKeyThatCannotBeWrittenIsReportedWithWhy) {
    HKEY volatileKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, parent.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_WRITE, nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(volatileKey);
    try {
        registration.Register();
        FAIL() << "registered under a volatile key";
    } catch (const ERegistrationError& error) {
        EXPECT_EQ(std::string(error.what())
                      .find("HKEY_CURRENT_USER\\" + Narrow(key) +
                            " cannot start the program at log-on: "),
                  0u)
            << error.what();
    }
    EXPECT_FALSE(registration.IsRegistered());
}

// A host's value: named after its program, beside this program's, holding
// the host's command; it starts when the program it names is there.
TEST_F(RunKeyValueTest, AHostsValueStartsItsProgramWithItsArgument) {
    registration.Register();
    HostRunValue host("Acme Widget", key, approvals);
    EXPECT_THROW(host.Register(), ERegistrationError);
    const std::string program = Narrow(ProgramFile());
    host.SetCommand(program, "--check now");
    EXPECT_FALSE(host.IsRegistered());
    host.Register();
    EXPECT_EQ(value(L"Acme Widget"),
              std::pair(DWORD{REG_SZ}, L"\"" + ProgramFile() + L"\" \"--check now\""));
    EXPECT_TRUE(host.IsRegistered());
    // Whatever command it holds, another updater of the host reads it.
    EXPECT_TRUE(HostRunValue("Acme Widget", key, approvals).IsRegistered());
    EXPECT_FALSE(HostRunValue("Another Host", key, approvals).IsRegistered());
    host.Unregister();
    EXPECT_EQ(value(L"Acme Widget"), std::nullopt);
    EXPECT_TRUE(registration.IsRegistered());

    set(L"Acme Widget", L"\"C:\\Gone\\acme.exe\" --check");
    EXPECT_FALSE(host.IsRegistered());
    EXPECT_THROW(host.SetCommand("C:\\Acme\\\"q\".exe", ""), ERegistrationError);
    EXPECT_THROW(host.SetCommand("acme.exe", ""), ERegistrationError);
    EXPECT_THROW(host.SetCommand(program, "\xFF"), ERegistrationError);
    EXPECT_THROW(host.SetCommand("C:\\Gone\\acme.exe", ""), ERegistrationError);
}

} // namespace
