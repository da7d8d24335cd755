#include "windows/session/RunKeyValue.h"

#include "background/CommandLine.h"
#include "check/BuildSettings.h"
#include "windows/ErrorText.h"
#include "windows/Text.h"

#include <windows.h>

namespace {

const std::wstring& valueName() {
    static const std::wstring name = Widen(BuildSettings::kName);
    return name;
}

ERegistrationError failure(const std::wstring& key, const std::string& what, LSTATUS status) {
    return ERegistrationError("HKEY_CURRENT_USER\\" + Narrow(key) + " " + what + ": " +
                              ErrorWords(static_cast<DWORD>(status)));
}

} // namespace

RunKeyValue::RunKeyValue(std::wstring runKey, std::wstring approvalKey, std::wstring program)
    : runKey_(std::move(runKey)), approvalKey_(std::move(approvalKey)),
      program_(std::move(program)) {}

std::wstring RunKeyValue::CommandLine() const {
    // A path never holds a quote: Windows refuses it in names.
    return L"\"" + program_ + L"\" " + Widen(kBackgroundOption);
}

void RunKeyValue::Register() {
    const std::wstring command = CommandLine();
    LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, runKey_.c_str(), valueName().c_str(),
                                     REG_SZ, command.c_str(),
                                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        throw failure(runKey_, "cannot start the program at log-on", status);
    // No value there is Windows' "on".
    status = RegDeleteKeyValueW(HKEY_CURRENT_USER, approvalKey_.c_str(), valueName().c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        throw failure(approvalKey_, "keeps the program's start at log-on turned off", status);
}

void RunKeyValue::Unregister() {
    for (const std::wstring& key : {runKey_, approvalKey_}) {
        const LSTATUS status =
            RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), valueName().c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throw failure(key, "still starts the program at log-on", status);
    }
}

bool RunKeyValue::IsRegistered() const {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, runKey_.c_str(), valueName().c_str(), RRF_RT_REG_SZ,
                     nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::wstring held(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, runKey_.c_str(), valueName().c_str(), RRF_RT_REG_SZ,
                     nullptr, held.data(), &size) != ERROR_SUCCESS)
        return false;
    held.resize(wcsnlen(held.c_str(), held.size()));
    const std::wstring command = CommandLine();
    // Windows' paths are the same path in any case.
    return CompareStringOrdinal(held.c_str(), static_cast<int>(held.size()), command.c_str(),
                                static_cast<int>(command.size()), TRUE) == CSTR_EQUAL &&
           !turnedOff();
}

bool RunKeyValue::turnedOff() const {
    // A flag byte, then when it was turned off.
    BYTE approval[12] = {};
    DWORD size = sizeof approval;
    return RegGetValueW(HKEY_CURRENT_USER, approvalKey_.c_str(), valueName().c_str(),
                        RRF_RT_REG_BINARY, nullptr, approval, &size) == ERROR_SUCCESS &&
           size > 0 && (approval[0] & 1) != 0;
}
