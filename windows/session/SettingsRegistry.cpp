/*
 * Keeps three settings as values of one registry key and reads them from there on each call, with
 * no copy in memory. The getters share read, which turns a failure into no value and passes
 * failures other than absence to warn; the setters share write, which throws ESettingsError
 * instead. The first write makes the key when it is missing.
 */
#include "windows/session/SettingsRegistry.h"

#include "check/BuildSettings.h"
#include "convert/Ascii.h"
#include "windows/ErrorText.h"
#include "windows/FailureReport.h"
#include "windows/Text.h"

#include <windows.h>

namespace {

constexpr wchar_t kAutomaticChecks[] = L"AutomaticChecks";
constexpr wchar_t kLastBackgroundCheck[] = L"LastBackgroundCheck";
constexpr wchar_t kSkippedVersion[] = L"SkippedVersion";

void write(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, data, size);
    if (status != ERROR_SUCCESS)
        throw ESettingsError("The setting " + Narrow(name) + " cannot be kept in " +
                             "HKEY_CURRENT_USER\\" + Narrow(key) + ": " +
                             ErrorWords(static_cast<DWORD>(status)));
}

} // namespace

SettingsRegistry::SettingsRegistry(std::wstring key) : key_(std::move(key)) {}

void SettingsRegistry::warn(const std::string& line) const {
    if (said_.First(line))
        WriteDiagnostic(line);
}

bool SettingsRegistry::read(const wchar_t* name, DWORD restriction, void* data, DWORD& size) const {
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name, restriction, nullptr, data, &size);
    if (status == ERROR_SUCCESS)
        return true;
    // Absence is the ordinary state before a setting is first written, so it is not reported.
    if (status != ERROR_FILE_NOT_FOUND)
        warn("The setting " + Narrow(name) + " in HKEY_CURRENT_USER\\" + Narrow(key_) +
             " cannot be read: " +
             (status == ERROR_UNSUPPORTED_TYPE ? std::string("it is of another type")
                                               : ErrorWords(static_cast<DWORD>(status))));
    return false;
}

std::wstring SettingsRegistry::DefaultSettingsKey() {
    return L"Software\\" + Widen(BuildSettings::kAuthor) + L"\\" + Widen(BuildSettings::kTitle);
}

std::wstring SettingsRegistry::SettingsKeyOf(const std::string& programName) {
    if (programName == BuildSettings::kName)
        return DefaultSettingsKey();
    return L"Software\\" + Widen(programName);
}

bool SettingsRegistry::AutomaticChecks() const {
    DWORD on = 0;
    DWORD size = sizeof on;
    // Off unless a nonzero number is there: an absent or unreadable value does not turn the checks
    // on.
    return read(kAutomaticChecks, RRF_RT_REG_DWORD, &on, size) && on != 0;
}

void SettingsRegistry::SetAutomaticChecks(bool on) {
    const DWORD value = on ? 1 : 0;
    write(key_, kAutomaticChecks, REG_DWORD, &value, sizeof value);
}

std::optional<std::int64_t> SettingsRegistry::LastBackgroundCheck() const {
    std::int64_t seconds = 0;
    DWORD size = sizeof seconds;
    // Zero seconds is a time like any other; nullopt alone stands for no recorded check.
    if (!read(kLastBackgroundCheck, RRF_RT_REG_QWORD, &seconds, size))
        return std::nullopt;
    return seconds;
}

void SettingsRegistry::SetLastBackgroundCheck(std::int64_t seconds) {
    write(key_, kLastBackgroundCheck, REG_QWORD, &seconds, sizeof seconds);
}

std::optional<TFileVersion> SettingsRegistry::SkippedVersion() const {
    // A version is four numbers of at most five digits each: a longer text is
    // none.
    wchar_t text[64] = {};
    // In bytes, not characters: 128, so 63 characters and the ending NUL fit. A longer text fails
    // to be read, is reported, and gives no version.
    DWORD size = sizeof text;
    if (!read(kSkippedVersion, RRF_RT_REG_SZ, text, size))
        return std::nullopt;
    // All that was written, a NUL within it too; Windows adds the last one.
    std::wstring_view written(text, size / sizeof(wchar_t));
    if (!written.empty() && written.back() == L'\0')
        written.remove_suffix(1);
    const std::string value = Narrow(written);
    if (const std::optional<TFileVersion> version = ParseVersionSetting(value))
        return version;
    // This value was read but has no version's form; like one that cannot be read, it ends as
    // nothing skipped.
    warn("The setting SkippedVersion in HKEY_CURRENT_USER\\" + Narrow(key_) +
         " is not a version, but '" + AsciiControlsEscaped(value) + "': no version is skipped");
    return std::nullopt;
}

void SettingsRegistry::SetSkippedVersion(const TFileVersion& version) {
    const std::wstring text = Widen(VersionToStr(version));
    write(key_, kSkippedVersion, REG_SZ, text.c_str(),
          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
