#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The user's settings of automatic checks, kept where Windows programs keep a
// user's settings: values of the key HKEY_CURRENT_USER\Software\<author>\<title>,
// beside the record of signatures. "AutomaticChecks" (REG_DWORD, 1 when on, 0 when off),
// "LastBackgroundCheck" (REG_QWORD, seconds since 1970) and "SkippedVersion"
// (REG_SZ). A value that is not there, or not of its type, reads as never set;
// the failure report says why of one that cannot be read. Writing one that
// cannot be written raises std::runtime_error, saying why.
class SettingsRegistry {
public:
    // The key under HKEY_CURRENT_USER.
    explicit SettingsRegistry(std::wstring key = DefaultSettingsKey());

    // Off unless the user turned them on.
    bool AutomaticChecks() const;
    void SetAutomaticChecks(bool on);
    // When the last background check was completed.
    std::optional<std::int64_t> LastBackgroundCheck() const;
    void SetLastBackgroundCheck(std::int64_t secondsSince1970);
    // The version the user chose to skip, as its text.
    std::optional<std::string> SkippedVersion() const;
    void SetSkippedVersion(const std::string& version);

    // The key this build keeps the user's settings under.
    static std::wstring DefaultSettingsKey();

private:
    std::wstring key_;
};
