/*
 * Reads and writes three per-user settings as typed registry values under one key. The public
 * methods go through two helpers, which share the error handling: read turns a failure into "not
 * set" and a diagnostic, while write throws. A caller can therefore always carry on after a read,
 * but must be ready for an exception from a setter. Nothing is cached, so a getter sees what the
 * registry holds at that moment.
 */
#include "windows/ui/SettingsRegistry.h"

#include "background/SkippedVersion.h"
#include "check/BuildSettings.h"
#include "windows/ErrorText.h"
#include "windows/FailureReport.h"
#include "windows/Text.h"

#include <windows.h>

namespace {

constexpr wchar_t kAutomaticChecks[] = L"AutomaticChecks";
constexpr wchar_t kLastBackgroundCheck[] = L"LastBackgroundCheck";
constexpr wchar_t kSkippedVersion[] = L"SkippedVersion";

// Reads a value of the type `restriction` into `data`; false when there is
// none, and the failure report says why of one that cannot be read.
bool read(const std::wstring& key, const wchar_t* name, DWORD restriction, void* data,
          DWORD& size) {
    // size goes in as the room in data, in bytes, and comes out as the bytes stored. RegGetValueW
    // refuses a value whose type does not match restriction, and ends a REG_SZ text with a null
    // even where the stored one lacks it, so callers can use the buffer as a string.
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, restriction, nullptr, data, &size);
    if (status == ERROR_SUCCESS)
        return true;
    // A missing value or key is the normal state before a setting is first written, so it goes
    // unreported.
    if (status != ERROR_FILE_NOT_FOUND)
        WriteDiagnostic("The setting " + Narrow(name) + " in HKEY_CURRENT_USER\\" + Narrow(key) +
                        " cannot be read: " +
                        (status == ERROR_UNSUPPORTED_TYPE
                             ? std::string("it is of another type")
                             : ErrorWords(static_cast<DWORD>(status))));
    return false;
}

void write(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    // RegSetKeyValueW creates the key when it is missing, so the first write needs no step before
    // it.
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, data, size);
    if (status != ERROR_SUCCESS)
        throw ESettingsError("The setting " + Narrow(name) + " cannot be kept in " +
                             "HKEY_CURRENT_USER\\" + Narrow(key) + ": " +
                             ErrorWords(static_cast<DWORD>(status)));
}

} // namespace

SettingsRegistry::SettingsRegistry(std::wstring key) : key_(std::move(key)) {}

std::wstring SettingsRegistry::DefaultSettingsKey() {
    return L"Software\\" + Widen(BuildSettings::kAuthor) + L"\\" + Widen(BuildSettings::kTitle);
}

bool SettingsRegistry::AutomaticChecks() const {
    DWORD on = 0;
    DWORD size = sizeof on;
    // A failed read ends the expression at false, and any number other than 0 counts as on.
    return read(key_, kAutomaticChecks, RRF_RT_REG_DWORD, &on, size) && on != 0;
}

void SettingsRegistry::SetAutomaticChecks(bool on) {
    const DWORD value = on ? 1 : 0;
    write(key_, kAutomaticChecks, REG_DWORD, &value, sizeof value);
}

std::optional<std::int64_t> SettingsRegistry::LastBackgroundCheck() const {
    std::int64_t seconds = 0;
    DWORD size = sizeof seconds;
    if (!read(key_, kLastBackgroundCheck, RRF_RT_REG_QWORD, &seconds, size))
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
    // In bytes, not characters: 128 here. The longest version, four numbers of five digits and
    // three dots, takes 23 characters and a null, 48 bytes. A text that does not fit makes read
    // fail, and so counts as no version.
    DWORD size = sizeof text;
    if (!read(key_, kSkippedVersion, RRF_RT_REG_SZ, text, size))
        return std::nullopt;
    std::string why;
    if (const std::optional<TFileVersion> version = ReadSkippedVersion(Narrow(text), why))
        return version;
    WriteDiagnostic("The setting SkippedVersion in HKEY_CURRENT_USER\\" + Narrow(key_) +
                    " is not a version: " + why);
    return std::nullopt;
}

void SettingsRegistry::SetSkippedVersion(const TFileVersion& version) {
    const std::wstring text = Widen(VersionToStr(version));
    write(key_, kSkippedVersion, REG_SZ, text.c_str(),
          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
