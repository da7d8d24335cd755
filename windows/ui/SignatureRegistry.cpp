/*
 * Keeps the newest signature time of each record as a registry value. To store one, accept takes
 * the lock, reads the kept time again through newest and writes only a later one, so that reading
 * and writing are one step among the copies sharing the lock. Reading alone takes no lock.
 * Registry and lock failures go to the failure report, not to the caller.
 */
#include "windows/ui/SignatureRegistry.h"

#include "windows/ErrorText.h"
#include "windows/FailureReport.h"
#include "windows/Text.h"

#include <algorithm>
#include <memory>
#include <sddl.h>

namespace {

// A status without words still shows its number, so the report does not end in nothing.
std::string errorText(LSTATUS status) {
    const std::string words = ErrorWords(static_cast<DWORD>(status));
    return words.empty() ? "error " + std::to_string(status) : words;
}

// The user's security identifier, as text ("S-1-5-21-..."); empty when it
// cannot be read.
std::wstring userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // Given no buffer, this call fails but leaves the size needed, which depends on the length of
    // the identifier; the second call fills the buffer.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    const auto buffer = std::make_unique<unsigned char[]>(size);
    std::wstring text;
    wchar_t* sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer.get(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

// The lock every copy of the program takes to write a record: a mutex named
// after the user and the key, in the namespace of every session, so that the
// copies a user runs in two sessions (a remote desktop beside the console)
// share it as they share the user's registry.
class RecordLock {
public:
    RecordLock(const std::wstring& key, const SignatureRegistry::LockWait& wait) {
        std::wstring name = L"Global\\" + userSid() + L" " + key + L" signature record";
        // A backslash may stand only after the namespace in a mutex's name. The 7 characters of
        // the prefix are passed over, and a key such as Software\A\B becomes Software/A/B.
        std::replace(name.begin() + 7, name.end(), L'\\', L'/');
        // Opens the mutex if another copy has made it. It is not owned yet: the wait below takes
        // it.
        mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex_) {
            why_ = "its lock cannot be made: " + ErrorWords(GetLastError());
            return;
        }
        const DWORD result = wait(mutex_, 5000);
        // An abandoned mutex belonged to a thread that ended without releasing it, and the wait
        // has made this thread its owner. That is no harm here, since accept reads the record
        // afresh under the lock.
        held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
        if (!held_)
            why_ = result == WAIT_TIMEOUT
                       ? "another copy of the program holds its lock"
                       : "its lock cannot be taken: " + ErrorWords(GetLastError());
    }
    ~RecordLock() {
        // Only the thread that owns a mutex can release it, so one that was never taken is just
        // closed.
        if (held_)
            ReleaseMutex(mutex_);
        if (mutex_)
            CloseHandle(mutex_);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    bool held() const { return held_; }
    // Why it is not held.
    const std::string& why() const { return why_; }

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
    std::string why_;
};

} // namespace

// For example, "aB^" becomes "a^B^^", and the byte 0xC3 becomes "^%C3". A "^" in the result always
// starts a mark, so two records never share a name. Changing the form would leave the times
// already kept under names no longer looked up.
std::wstring RecordValueName(const std::string& record) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char c : record) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass for ASCII without
        // this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            name += "^%";
            name += kHex[byte >> 4];
            name += kHex[byte & 15];
            continue;
        }
        if ((c >= 'A' && c <= 'Z') || c == '^')
            name += '^';
        name += c;
    }
    return Widen(name);
}

SignatureRegistry::SignatureRegistry(std::wstring key, LockWait wait)
    : key_(std::move(key)), wait_(std::move(wait)) {}

std::optional<std::int64_t> SignatureRegistry::newest(const std::string& record) const {
    std::int64_t time = 0;
    DWORD size = sizeof time;
    // RRF_RT_QWORD accepts 8 bytes of REG_BINARY as well as a REG_QWORD.
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), RecordValueName(record).c_str(), RRF_RT_QWORD,
                     nullptr, &time, &size);
    if (status == ERROR_SUCCESS)
        return time;
    if (status != ERROR_FILE_NOT_FOUND)
        WriteDiagnostic(
            "The record of accepted signatures for " + record + " cannot be read: " +
            (status == ERROR_UNSUPPORTED_TYPE ? "it is not a time" : errorText(status)));
    return std::nullopt;
}

void SignatureRegistry::accept(const std::string& record, std::int64_t timestamp) {
    // Held until the function returns, so it covers both the read and the write below.
    const RecordLock lock(key_, wait_);
    const auto cannotKeep = [&](const std::string& why) {
        WriteDiagnostic("The newest signature could not be kept in HKEY_CURRENT_USER\\" +
                        Narrow(key_) + ": " + why);
    };
    // Nothing is written without the lock, as the write could put an older time over another
    // copy's newer one.
    if (!lock.held()) {
        cannotKeep(lock.why());
        return;
    }
    // Another copy may have written a newer time since this one last read.
    if (const auto kept = newest(record); kept && *kept >= timestamp)
        return;
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), RecordValueName(record).c_str(), REG_QWORD,
                        &timestamp, sizeof timestamp);
    if (status != ERROR_SUCCESS)
        cannotKeep(errorText(status));
}

std::wstring SignatureKeyUnder(const std::wstring& settingsKey) {
    return settingsKey + L"\\Signatures";
}
