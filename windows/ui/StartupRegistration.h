#pragma once

#include "background/StartupRegistration.h"
#include "windows/ProgramFile.h"

#include <string>

// The program's start at the user's log-on, for its automatic checks: the
// value named after the program (BuildSettings::kName) of the key
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, holding the
// program's full path, quoted, and kBackgroundOption. Windows runs what that
// key holds at each log-on of this user alone; nothing else is left running.
class StartupRegistration : public TStartupRegistration {
public:
    // The key under HKEY_CURRENT_USER, and the program the value starts.
    explicit StartupRegistration(std::wstring key = kRunKey, std::wstring program = ProgramFile());

    static constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

    void Register() override;
    void Unregister() override;
    // Whether the value starts this program, from where it now is, for a
    // background check.
    bool IsRegistered() const override;

    // What the value holds: "<path>" --background.
    std::wstring CommandLine() const;

private:
    std::wstring key_;
    std::wstring program_;
};
