/*
 * Writes, removes and reads back a value of the user's Run key, along with the value of the same
 * name by which Windows turns it off. Register and Unregister touch both keys and throw on
 * failure; IsRegistered answers false when the Run value cannot be read. The base compares the
 * value's text with its own command line, while HostRunValue overrides Starts to accept a command
 * whose program exists. A host gives its command through SetCommand before Register; IsRegistered
 * and Unregister work without it.
 */
#include "windows/session/RunKeyValue.h"

#include "background/CommandLine.h"
#include "background/RunValue.h"
#include "check/BuildSettings.h"
#include "windows/ErrorText.h"
#include "windows/Text.h"

#include <windows.h>

namespace {

ERegistrationError failure(const std::wstring& key, const std::string& what, LSTATUS status) {
    return ERegistrationError("HKEY_CURRENT_USER\\" + Narrow(key) + " " + what + ": " +
                              ErrorWords(static_cast<DWORD>(status)));
}

} // namespace

RunKeyValue::RunKeyValue(std::wstring runKey, std::wstring approvalKey, std::wstring program)
    // A path never holds a quote: Windows refuses it in names.
    : RunKeyValue(std::move(runKey), std::move(approvalKey), Widen(BuildSettings::kName),
                  L"\"" + program + L"\" " + Widen(kBackgroundOption)) {}

RunKeyValue::RunKeyValue(std::wstring runKey, std::wstring approvalKey, std::wstring valueName,
                         std::wstring commandLine)
    : runKey_(std::move(runKey)), approvalKey_(std::move(approvalKey)),
      valueName_(std::move(valueName)), commandLine_(std::move(commandLine)) {}

void RunKeyValue::Register() {
    const std::wstring& command = commandLine_;
    // The size is in bytes and counts the ending NUL: a command of 30 characters gives 62.
    LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, runKey_.c_str(), valueName_.c_str(), REG_SZ,
                                     command.c_str(),
                                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        throw failure(runKey_, "cannot start the program at log-on", status);
    // No value there is Windows' "on".
    status = RegDeleteKeyValueW(HKEY_CURRENT_USER, approvalKey_.c_str(), valueName_.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        throw failure(approvalKey_, "keeps the program's start at log-on turned off", status);
}

void RunKeyValue::Unregister() {
    // Both values go, so that a turned-off mark does not outlive the start it belongs to. A value
    // already absent counts as removed, so a second call succeeds too.
    for (const std::wstring& key : {runKey_, approvalKey_}) {
        const LSTATUS status =
            RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), valueName_.c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throw failure(key, "still starts the program at log-on", status);
    }
}

bool RunKeyValue::IsRegistered() const {
    // The first call asks for the size in bytes alone, the second fetches the text. A value that
    // is absent, of another type, or grown in between reads as not registered.
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, runKey_.c_str(), valueName_.c_str(), RRF_RT_REG_SZ, nullptr,
                     nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::wstring held(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, runKey_.c_str(), valueName_.c_str(), RRF_RT_REG_SZ, nullptr,
                     held.data(), &size) != ERROR_SUCCESS)
        return false;
    // The size counts the ending NUL, which Starts would otherwise compare as a character.
    held.resize(wcsnlen(held.c_str(), held.size()));
    return Starts(held) && !turnedOff();
}

bool RunKeyValue::Starts(const std::wstring& held) const {
    // Windows' paths are the same path in any case.
    return CompareStringOrdinal(held.c_str(), static_cast<int>(held.size()), commandLine_.c_str(),
                                static_cast<int>(commandLine_.size()), TRUE) == CSTR_EQUAL;
}

bool RunKeyValue::turnedOff() const {
    // A flag byte, then when it was turned off.
    BYTE approval[12] = {};
    DWORD size = sizeof approval;
    // An approval value that is absent, not binary or longer than 12 bytes leaves the start on. A
    // first byte of 3 is odd, so the start is off; with 2 it is on.
    return RegGetValueW(HKEY_CURRENT_USER, approvalKey_.c_str(), valueName_.c_str(),
                        RRF_RT_REG_BINARY, nullptr, approval, &size) == ERROR_SUCCESS &&
           size > 0 && (approval[0] & 1) != 0;
}

HostRunValue::HostRunValue(const std::string& programName, std::wstring runKey,
                           std::wstring approvalKey)
    : RunKeyValue(std::move(runKey), std::move(approvalKey), Widen(programName), {}) {}

void HostRunValue::SetCommand(const std::string& program, const std::string& argument) {
    const std::wstring commandLine = Widen(RunValueText(program, argument));
    // Windows would start nothing, and the consent would read as not given.
    const DWORD attributes = GetFileAttributesW(Widen(program).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw ERegistrationError("the program " + program +
                                 " cannot be started: " + ErrorWords(GetLastError()));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw ERegistrationError("the program " + program + " is a folder");
    // Stored only after the checks, so a refused command leaves the one given before in place.
    SetCommandLine(commandLine);
    commandGiven_ = true;
}

void HostRunValue::Register() {
    if (!commandGiven_)
        throw ERegistrationError("no command to start at log-on was given");
    RunKeyValue::Register();
}

bool HostRunValue::Starts(const std::wstring& held) const {
    // The command line held by this object is not consulted, so a value written by an earlier run
    // counts even before SetCommand is called.
    const std::optional<std::string> program = RunValueProgram(Narrow(held));
    if (!program)
        return false;
    const DWORD attributes = GetFileAttributesW(Widen(*program).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
