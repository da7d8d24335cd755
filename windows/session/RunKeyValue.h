#pragma once

#include "background/StartupRegistration.h"
#include "windows/ProgramFile.h"

#include <string>

// The program's start at the user's log-on, for its automatic checks: the
// value named after the program (BuildSettings::kName) of the key
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, holding the
// program's full path, quoted, and kBackgroundOption. Windows runs what that
// key holds at each log-on of this user alone; nothing else is left running.
// Windows' own start-up settings (Task Manager's Startup tab, Settings' Startup
// apps) turn a value off without removing it, by a value of the same name
// under ...\Explorer\StartupApproved\Run whose first byte is odd: the program
// is then not registered, and registering it again turns it back on.
class RunKeyValue : public TStartupRegistration {
public:
    // The keys under HKEY_CURRENT_USER, and the program the value starts.
    explicit RunKeyValue(std::wstring runKey = kRunKey, std::wstring approvalKey = kApprovalKey,
                         std::wstring program = ProgramFile());
    virtual ~RunKeyValue() = default;

    static constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr wchar_t kApprovalKey[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

    void Register() override;
    void Unregister() override;
    // Whether Windows starts this program, from where it now is, for a
    // background check.
    bool IsRegistered() const override;

    // What the value holds: "<path>" --background.
    std::wstring CommandLine() const { return commandLine_; }

protected:
    // The value `valueName`, holding `commandLine` (RunValueText), of a
    // program that embeds the library.
    RunKeyValue(std::wstring runKey, std::wstring approvalKey, std::wstring valueName,
                std::wstring commandLine);
    void SetCommandLine(std::wstring commandLine) { commandLine_ = std::move(commandLine); }
    // Whether the value holds the program's command line: `held` is its text.
    virtual bool Starts(const std::wstring& held) const;

private:
    bool turnedOff() const;

    std::wstring runKey_;
    std::wstring approvalKey_;
    std::wstring valueName_;
    std::wstring commandLine_;
};

// The start at log-on of a program that embeds the library: the value named
// after that program, holding the command its host gives (RunValueText). It
// is the host's whatever command it holds, as the library writes one, when
// the program it names is there.
class HostRunValue final : public RunKeyValue {
public:
    HostRunValue(const std::string& programName, std::wstring runKey = kRunKey,
                 std::wstring approvalKey = kApprovalKey);

    // Raises ERegistrationError for a command Windows cannot start, or a
    // program that is not there.
    void SetCommand(const std::string& program, const std::string& argument);

    void Register() override;

private:
    bool Starts(const std::wstring& held) const override;

    bool commandGiven_ = false;
};
