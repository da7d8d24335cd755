#include "windows/ui/SignatureRegistry.h"

#include "trust/RecordAddress.h"
#include "windows/ErrorText.h"
#include "windows/FailureReport.h"
#include "windows/Text.h"
#include "windows/ui/BuildSettings.h"

#include <algorithm>
#include <windows.h>

namespace {

std::string errorText(LSTATUS status) {
    const std::string words = ErrorWords(static_cast<DWORD>(status));
    return words.empty() ? "error " + std::to_string(status) : words;
}

// The lock every copy of the program takes to write a record: a mutex named
// after the key, for the user's session.
class RecordLock {
public:
    explicit RecordLock(const std::wstring& key) {
        std::wstring name = L"Local\\" + key + L" signature record";
        std::replace(name.begin() + 6, name.end(), L'\\', L'/');
        mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
        held_ = mutex_ && WaitForSingleObject(mutex_, 5000) != WAIT_TIMEOUT;
    }
    ~RecordLock() {
        if (held_)
            ReleaseMutex(mutex_);
        if (mutex_)
            CloseHandle(mutex_);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    bool held() const { return held_; }

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

} // namespace

SignatureRegistry::SignatureRegistry(std::wstring key) : key_(std::move(key)) {}

std::optional<std::int64_t> SignatureRegistry::newest(const std::string& address) const {
    std::int64_t time = 0;
    DWORD type = 0;
    DWORD size = sizeof time;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), Widen(RecordAddress(address)).c_str(),
                     RRF_RT_ANY, &type, &time, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    const bool time64 = status == ERROR_SUCCESS && type == REG_QWORD;
    if (!time64) {
        const bool otherValue = status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
        WriteDiagnostic(
            "The record of accepted signatures for " + RecordAddress(address) +
            " cannot be read: " + (otherValue ? "it is not a time" : errorText(status)));
        return std::nullopt;
    }
    return time;
}

void SignatureRegistry::accept(const std::string& address, std::int64_t timestamp) {
    const RecordLock lock(key_);
    const auto cannotKeep = [&](const std::string& why) {
        WriteDiagnostic("The newest signature could not be kept in HKEY_CURRENT_USER\\" +
                        Narrow(key_) + ": " + why);
    };
    if (!lock.held()) {
        cannotKeep("another copy of the program holds its lock");
        return;
    }
    // Another copy may have written a newer time since this one last read.
    if (const auto kept = newest(address); kept && *kept >= timestamp)
        return;
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), Widen(RecordAddress(address)).c_str(),
                        REG_QWORD, &timestamp, sizeof timestamp);
    if (status != ERROR_SUCCESS)
        cannotKeep(errorText(status));
}

std::wstring DefaultSignatureKey() {
    return L"Software\\" + Widen(BuildSettings::kAuthor) + L"\\" + Widen(BuildSettings::kTitle) +
           L"\\Signatures";
}
