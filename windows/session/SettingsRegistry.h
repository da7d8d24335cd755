#pragma once

#include "background/UserSettings.h"

#include <string>
#include <windows.h>

// The user's settings of automatic checks, kept where Windows programs keep a
// user's settings: values of the key HKEY_CURRENT_USER\Software\<author>\<title>,
// beside the record of signatures. "AutomaticChecks" (REG_DWORD, 1 when on, 0
// when off), "LastBackgroundCheck" (REG_QWORD, seconds since 1970) and
// "SkippedVersion" (REG_SZ, the version's four numbers). A value that is not
// there, or not of its type or form, reads as never set; the failure report
// says why of one that cannot be read, once.
class SettingsRegistry : public TUserSettings {
public:
    // The key under HKEY_CURRENT_USER.
    explicit SettingsRegistry(std::wstring key = DefaultSettingsKey());

    bool AutomaticChecks() const override;
    void SetAutomaticChecks(bool on) override;
    std::optional<std::int64_t> LastBackgroundCheck() const override;
    void SetLastBackgroundCheck(std::int64_t seconds) override;
    std::optional<TFileVersion> SkippedVersion() const override;
    void SetSkippedVersion(const TFileVersion& version) override;

    // The key this build keeps the user's settings under.
    static std::wstring DefaultSettingsKey();
    // The key the program named `programName` (UTF-8) keeps them under, as a
    // host of the library names itself: this build's own for its own name,
    // and HKEY_CURRENT_USER\Software\<programName> for any other, where a
    // Windows program keeps its settings.
    static std::wstring SettingsKeyOf(const std::string& programName);

private:
    // Says on standard error what is wrong with a value, once.
    void warn(const std::string& line) const;
    // Reads a value of the type `restriction` into `data`; false when there is
    // none, and says why of one that cannot be read.
    bool read(const wchar_t* name, DWORD restriction, void* data, DWORD& size) const;

    std::wstring key_;
    mutable TSaidOnce said_;
};
