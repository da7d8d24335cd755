#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <windows.h>

// When the newest signature accepted from each address was made, kept where
// Windows programs keep a user's settings: a value of the key
// HKEY_CURRENT_USER\Software\<author>\<title>\Signatures per address, named
// after the address's record form and holding the signature's time. Windows
// compares value names without regard to case, and two addresses that differ
// only in case are two addresses: each capital letter of the name is marked
// with a "^" before it ("^^" for a "^" itself) and each byte beyond ASCII is
// written "^%XX". Only a build that verifies signatures reads or writes it. A
// time is written under a lock that every copy of the program the user runs
// shares, in any of the user's sessions, and only when it is newer than the
// registry's, so that copies running at once never move a record backwards. A
// record that cannot be read or written leaves the check working; the failure
// report says why.
class SignatureRegistry {
public:
    // Waits for the lock, for at most the time, and gives WaitForSingleObject's
    // result; the window's waits keep the window answering meanwhile.
    using LockWait = std::function<DWORD(HANDLE lock, DWORD milliseconds)>;

    // The key under HKEY_CURRENT_USER.
    explicit SignatureRegistry(std::wstring key, LockWait wait = &WaitForSingleObject);

    // By an address as it is shown (TWebAddress::Shown).
    std::optional<std::int64_t> newest(const std::string& record) const;
    // Keeps the timestamp when it is newer than the one kept for the address.
    void accept(const std::string& record, std::int64_t timestamp);

private:
    std::wstring key_;
    LockWait wait_;
};

// The key of the records under the key of the user's settings.
std::wstring SignatureKeyUnder(const std::wstring& settingsKey);

// The name of a record's value.
std::wstring RecordValueName(const std::string& record);
